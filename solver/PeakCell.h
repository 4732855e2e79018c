#pragma once
// Writing an iteration peak into one of the diagnostics view's "High" cells.

#include "platform/Controls.h"

// Shows peak as a plain decimal integer. Runs after every search, so it
// formats on the stack; the cell's short caption never needs the heap.
void ShowPeak(platform::Control& cell, int peak);
