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

// Everything a format is, in one row. A model-code format writes its
// statement from a template in which {a}, {b}, {m} and {n} stand for the
// fitted numbers.
struct FormatInfo {
    Format format;
    std::string_view name;         // as on the command line: "text", "r", "stan", ...
    std::string_view label;        // as in a menu: "Plain text", "R", "Stan", ...
    bool code = false;             // the text is model code
    std::string_view commentMark;  // a code format's comment mark: "#", "//"
    std::string_view statement;    // a code format's prior statement
    // A code format's other parameterization of the same prior, written as a
    // comment after the statement; empty for none.
    std::string_view alternative;
};

// Every format, in menu order.
std::span<const FormatInfo> Formats();

// The format with that command-line name; nullopt for any other text.
std::optional<Format> FormatNamed(std::string_view name);

// Code formats write their numbers with this many significant digits unless
// asked otherwise.
inline constexpr int kCodeDigits = 6;

// What EscapeControls does with bytes that do not form UTF-8.
enum class InvalidUtf8 { Keep, Escape };

// A text kept on one line: tabs, line breaks and other control characters
// appear as \t, \n, \r or \xHH; with Escape, so do bytes that are not UTF-8.
std::string EscapeControls(std::string_view text, InvalidUtf8 invalid);

// The result in the format, ending with a line break. `digits` is the number
// of significant digits of the numbers written (JSON always writes enough to
// give back the same double).
std::string FormatFit(const FitResult& result, Format format, int digits = kCodeDigits);

// The result on a single line, for tools that write one case per line: a
// code format's comments (the verdict, Stan's beta_proportion form) follow
// its statement on the same line; JSON is one line in either form. Plain
// text is several lines here too.
std::string FormatFitLine(const FitResult& result, Format format, int digits = kCodeDigits);

// True for the formats whose text is model code (not Text, not Json).
bool IsCode(Format format);

// JSON for a case whose inputs arrived as text: FormatFit's object with the
// texts as typed added as "given" (an array of strings). With statementsRead
// false the statements never came out of the texts (an error before any
// solve), so the "inputs" numbers are null. One line.
std::string FormatJsonGiven(const FitResult& result, std::span<const std::string> given,
                            bool statementsRead);

// JSON for a case of judgements (fit/Judgement.h) as the general fitter
// answers it: FormatJsonGiven's members, with "inputs" all null (a set of
// judgements is not two statements), "given" the words as typed and "peaks"
// null (no bisections ran), followed by
//   "case"          the set in canonical text (null when it did not read)
//   "method"        the fitter's method (null for an error)
//   "worst"         WorstMiss in percentage points (null for an error)
//   "judgements"    per judgement: index, kind, asked, fitted, miss, met
//   "alternatives"  other Betas that meet the judgements: a, b, m, n
//   "sensitivity"   null unless computed: per judgement its index, name, the
//                   ranges of a, b, m and n over its moves ({"low","high"}),
//                   the moves that refitted and the spread; "most" is the
//                   index of the judgement the fit depends on most
// One line.
std::string FormatJudgementJson(const FitResult& result, std::span<const std::string> given,
                                const std::optional<std::string>& caseText);

// FormatJudgementJson for a set held in a program (a session's expert): the
// object `vantrel-solve --judgements --format json` writes when given the
// set's canonical text, "given" its words. One line, ending with a line break.
std::string FormatJudgementSetJson(const JudgementSet& set, const FitResult& result);

}  // namespace fit
