#pragma once
// Reading numbers typed by the user and writing numbers for people.
//
// The x values are read with the decimal separator of the user's regional
// settings; the percentages as 32-bit integers that never fail to read; the
// two real results are shown in the general format with 8 significant digits.
// Every other number a person reads (the hint, the notes, the copy formats,
// the distribution window and its plot) is written by the functions here too,
// so that a number reads the same wherever it appears. None of these depend
// on a window, so the command-line solver shares them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The significant digits the general format can be asked for.
inline constexpr int kFewestDigits = 1;
inline constexpr int kMostDigits = 21;

// The general format's digits where a person reads a number: the display
// format's, the distribution window's shorter form, and the plot's labels.
inline constexpr int kDisplayDigits = 8;
inline constexpr int kShortDigits = 6;
inline constexpr int kLabelDigits = 3;

// The whole percentages a statement may give.
inline constexpr int kLowestPercent = 1;
inline constexpr int kHighestPercent = 99;

// Reads an x value: leading spaces (the space character only), an optional
// sign, decimal digits with an optional decimal separator and fraction, an
// optional exponent ("E" or "e", optional sign, digits), trailing spaces.
// The digits are accumulated as an integer in extended precision and then
// multiplied or divided once by the power of ten given by the exponent less
// the number of fraction digits. Up to 19 significant digits with that power
// within 10^-27..10^27 the result is therefore the correctly rounded value.
// Accepted as well: a separator with no digits around it reads as 0 ("." and
// "-."), an exponent mark without digits counts as exponent 0 ("1e" is 1),
// and exponent digits are taken only while the exponent is below 500 (a digit
// left over rejects the text: "1e500" reads, "1e5000" does not).
// A result beyond the extended range is rejected; one below it reads as 0.
// Throws platform::ConvertError "'<text>' is not a valid floating point value"
// with the whole text. Leaves no floating-point flag raised.
long double TextToExtended(std::string_view text);

// As above with an explicit separator (the command-line solver reads with '.'
// whatever the regional settings say).
long double ReadExtended(std::string_view text, char separator);

// Reads a 32-bit integer: optional leading spaces, an optional "+" or "-",
// then decimal digits, or "$" and hexadecimal digits, and nothing else.
// nullopt for any other text and for a magnitude above 2147483647 (so
// -2147483648 does not read either).
std::optional<std::int32_t> TextToInt32(std::string_view text);

// The value of a percentage box: its text read as above, minValue when it
// does not read. No range is applied here.
std::int32_t SpinEditValue(std::string_view text, std::int32_t minValue);

// The display format of the results: general format, 8 significant digits,
// the current decimal separator.
std::string ExtendedToText(long double v);

// The general format with `digits` significant digits (clamped to 1..21) and
// the given separator:
// 1. For up to 17 digits the magnitude is first taken to 18 significant digits
//    (correctly rounded), then cut to `digits`: when the digit after the last
//    one kept is 5 or more, the last one is raised (halves go away from zero,
//    carrying as needed). From 18 digits
//    on there is no second rounding: the magnitude is taken directly to
//    `digits` correctly rounded digits (21 digits identify every extended
//    value exactly). Trailing zeros are dropped.
// 2. Written as 0.d1..dk x 10^e: fixed notation when -3 <= e <= digits,
// 3. otherwise d1[.d2..dk]E[-]x with x = |e - 1|, no "+" and no leading zeros.
// Zero (either sign) is "0"; a negative value gets "-"; infinities and NaN
// are "INF", "-INF" and "NAN".
std::string FormatGeneral(long double v, int digits, char separator);

// A number for people: the general format above with `digits` significant
// digits (the display format's unless asked otherwise), so 1.5e-7 is
// "1.5E-7" and NaN "NAN" wherever it is written.
std::string NumberText(long double v, char separator = '.', int digits = kDisplayDigits);

// Fixed notation with `decimals` decimals (at least 0), correctly rounded,
// with the given separator; no "-0". Infinities and NaN give "".
std::string FixedText(double v, int decimals, char separator);

// A percentage of a fitted distribution as the notes write it: one decimal
// from 1 to 99, two significant digits of the distance nearer the ends
// ("0.57", "99.93"), "0" and "100" at and beyond them, "not available" for
// NaN.
std::string PercentText(double percent);

// A judgement's miss (fitted minus asked) as a person reads it beside the
// percentage fitted: in percentage points with two significant digits, or in
// the value's own units with three. A miss smaller than those digits show
// (below 0.005 points, or 5e-7) is "0", never "-1.42E-14".
std::string MissText(double miss, bool points, char separator);

// The shortest decimal that reads back as the same double ("." separator,
// an exponent as e-07); "" for infinities and NaN.
std::string RoundTripText(double v);

// The text without the spaces (the space character only) at either end.
std::string TrimSpaces(std::string_view text);

// Plain decimal, "-" before negative values.
std::string IntToText(std::int32_t v);

// The decimal separator of the user's regional settings, read at first use.
char DecimalSeparator();

// Reads the separator again, as the C library resolves LC_ALL, LC_NUMERIC and
// LANG; "." when they cannot be read or name a separator longer than one
// byte. The process's own locale is left alone.
void ReloadRegionalSettings();

// Replaces the separator until the next reload (for tests).
void SetDecimalSeparator(char separator);

}  // namespace platform
