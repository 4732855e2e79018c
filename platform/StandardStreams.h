#pragma once
// Standard streams that are not open when the program starts.
//
// A descriptor among 0, 1 and 2 that is closed at start would be the next
// one the system hands out, so the first file, socket or pipe the program
// (or a library it uses) opens would receive the console's lines. The
// program's main therefore takes each closed one with /dev/null before
// anything else runs, and the stream is still treated as not open: a write
// or read on it fails as it would have on the closed descriptor.

namespace platform {

// Puts /dev/null on each of descriptors 0, 1 and 2 that is not open and
// remembers which they were. Call first thing in main, before anything
// opens a file. Calling it again changes nothing.
void TakeClosedStandardStreams();

// Whether fd is one of the standard descriptors that were not open at start
// (as TakeClosedStandardStreams found them). False for every other fd.
bool ClosedAtStart(int fd);

}  // namespace platform
