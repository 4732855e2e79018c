// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fit result as a person reads it in the calculator: the hint on the result
// panels and the verdict on its own.

#include <string>
#include <string_view>

#include "fit/FitResult.h"

namespace fit {

// The widest line of the texts below, in characters.
inline constexpr std::size_t kReadableWidth = 60;

// The texts below are for the windows: a number and its "%" are joined by a
// no-break space (U+00A0), so no line, wrapped here or by a label, ends
// between them. Machine-read outputs keep plain spaces.

// "fit: both statements met: ...": the outcome's name and its note, wrapped.
std::string VerdictText(const FitResult& result);

// The same verdict on one line, for a label that wraps it to the width it
// has.
std::string VerdictLine(const FitResult& result);

// The hint of the result panels: a = n·m and b = n·(1 − m) first, then the
// fitted distribution's quantiles at the two percentages beside the x values
// asked for, then the verdict. Numbers in the display format with the given
// decimal separator; lines wrapped to kReadableWidth.
std::string SummaryText(const FitResult& result, char separator);

// text with the space between a digit and a following "%" made a no-break
// space.
std::string NoBreakBeforeUnits(std::string_view text);

// Breaks text into lines of at most `width` characters at spaces (a word
// longer than that stands on a line of its own). Existing line breaks stay.
// Widths count characters, not bytes.
std::string Wrap(std::string_view text, std::size_t width);

}  // namespace fit
