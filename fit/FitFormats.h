// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fit result written out for the places a practitioner takes it: plain
// text, the prior in the syntax of R, Stan, JAGS/BUGS, PyMC, SciPy and
// PreliZ, and JSON for machines.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "fit/FitResult.h"

namespace fit {

enum class Format { Text, R, Stan, Jags, PyMC, SciPy, PreliZ, Json };

struct FormatInfo {
    Format format;
    std::string_view name;   // as on the command line: "text", "r", "stan", ...
    std::string_view label;  // as in a menu: "Plain text", "R", "Stan", ...
};

// Every format, in menu order.
std::span<const FormatInfo> Formats();

// The format with that command-line name; nullopt for any other text.
std::optional<Format> FormatNamed(std::string_view name);

// Code formats write their numbers with this many significant digits unless
// asked otherwise.
inline constexpr int kCodeDigits = 6;

// The result in the format, ending with a line break. `digits` is the number
// of significant digits of the numbers written (JSON always writes enough to
// give back the same double).
std::string FormatFit(const FitResult& result, Format format, int digits = kCodeDigits);

}  // namespace fit
