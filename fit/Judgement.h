// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What an expert says about an unknown proportion, beyond two quantiles: a
// set of judgements ("25 % lies at or below 0.25", "the most likely value is
// 0.2", "90 % lies between 0.2 and 0.6", ...), the line grammar they are
// written in, and the results the general fitter gives for each of them.
//
// The grammar: words and numbers separated by spaces, tabs or commas.
//
//   q P X [w W]   P % of the mass at or below X; P in (0, 100), may be
//                 fractional; X in (0, 1); optional weight W > 0 (default 1)
//   median X [w W] the same as q 50 X [w W]
//   mode M        the most likely value, M in [0, 1]: inside (0, 1) it implies
//                 a, b > 1; mode 0 is a = 1 < b and mode 1 is b = 1 < a, the
//                 density highest (and finite) at that end
//   mean M        the mean, M in (0, 1)
//   sd S          the standard deviation, S > 0 (goes only with mean)
//   within L U P  P % of the mass between L and U, 0 < L < U < 1
//   bins E0 .. Ek chips C1 .. Ck
//                 a roulette: k + 1 increasing edges in [0, 1] and k whole
//                 counts of chips >= 0, at least one chip; the share of the
//                 chips up to each inner edge is the probability of lying at
//                 or below that edge
//
// Errors are values, never exceptions: a parse gives either a set or a
// message in the user's words that names the word at fault and its place.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fit {

enum class JudgementKind { Quantile, Median, Mode, Mean, Sd, Within, Roulette };

// "q", "median", "mode", "mean", "sd", "within", "bins": the grammar's word.
std::string_view JudgementKindName(JudgementKind kind);

// A number with the text it was written as. The text gives its precision
// (the last digit written) to the sensitivity analysis and is what the
// canonical text writes back.
struct JudgementNumber {
    double value = 0;
    std::string text;

    bool operator==(const JudgementNumber&) const = default;
};

// A number as a person typed it, point as the decimal separator: the text
// kept as written, the value what it reads as. A text that is not a number
// (or NaN or infinity) keeps its text with a NaN value, so an unfinished
// entry can be held, shown and saved nowhere: ValidateJudgements refuses it.
JudgementNumber ReadJudgementNumber(std::string_view text);

// A number made by a program (a dragged marker, a refit): the text is the
// value with `digits` significant digits, and the value is what that text reads
// as, so text and value always agree.
JudgementNumber MakeJudgementNumber(double value, int digits = 6);

// One judgement: the one type the fitter, a session and its windows hold.
// Which numbers count depends on the kind:
//   Quantile: percent (P), x (X), weight (W; text empty when not written)
//   Median:   x (X), weight (W); its percentage is 50 whatever `percent`
//             holds: read it through Percent()
//   Mode, Mean, Sd: x (M or S)
//   Within:   x (L), upper (U), percent (P)
//   Roulette: edges (E0 .. Ek), chips (C1 .. Ck, chips[i] in the bin from
//             edges[i] to edges[i + 1])
// Numbers a kind does not use are left as they are and never read.
struct Judgement {
    JudgementKind kind = JudgementKind::Quantile;
    JudgementNumber percent;
    JudgementNumber x;
    JudgementNumber upper;
    JudgementNumber weight{1, ""};
    std::vector<JudgementNumber> edges;
    std::vector<JudgementNumber> chips;

    // The percentage at or below x (Quantile, Median) or between x and
    // upper (Within): 50 for a median, however it was made.
    JudgementNumber Percent() const;
    // The kind's numbers are equal, texts included (unused ones ignored).
    bool operator==(const Judgement& other) const;
};

// True for the kinds that take a weight "w W" and state a percentage at or
// below x: Quantile and Median.
bool IsWeighed(JudgementKind kind);

// Judgements made in code, numbers given as text (read as
// ReadJudgementNumber does; an empty weight is the default, 1).
Judgement QuantileJudgement(std::string_view p, std::string_view x, std::string_view w = {});
Judgement MedianJudgement(std::string_view x, std::string_view w = {});
Judgement ModeJudgement(std::string_view m);
Judgement MeanJudgement(std::string_view m);
Judgement SdJudgement(std::string_view s);
Judgement WithinJudgement(std::string_view l, std::string_view u, std::string_view p);
Judgement RouletteJudgement(std::span<const std::string_view> edges,
                            std::span<const std::string_view> chips);

// A roulette's chips in all, and the share of them up to each edge (one per
// edge: 0 at the first, 1 at the last). For a Roulette judgement only.
double RouletteTotal(const Judgement& roulette);
std::vector<double> RouletteShares(const Judgement& roulette);

// "0.3 to 0.4": bin i of a roulette as the notes name it.
std::string BinName(const Judgement& roulette, std::size_t i);

struct JudgementSet {
    std::vector<Judgement> judgements;

    bool operator==(const JudgementSet&) const = default;
};

// One judgement in canonical grammar text: "q 5 0.15 w 2", "median 0.3",
// "within 0.2 0.6 90", "bins 0 0.5 1 chips 3 1".
std::string JudgementText(const Judgement& judgement);

// The set in canonical grammar text: one space between words, numbers as
// written, kinds in the order given, "w W" only where a weight was written.
// Parsing the text gives the same set back.
std::string JudgementText(const JudgementSet& set);

// The judgement as a person names it in a note: "the 95 % quantile" (the
// percentage as written), "the median", "the mode", "the mean", "the sd",
// "the mass between 0.2 and 0.6", "the roulette".
std::string JudgementName(const Judgement& judgement);

// The outcome of reading a case. `error` is empty exactly when `set` holds
// the judgements; otherwise it says what is wrong in the user's words, naming
// the word and its place ("word 3 ('0.2x') ..."), or the judgements that
// conflict.
struct JudgementParse {
    JudgementSet set;
    std::string error;
    // The 1-based place of the word at fault among the words read; 0 when
    // the error concerns the set as a whole (a conflict between judgements).
    std::size_t word = 0;
    bool ok() const { return error.empty(); }
};

// Reads one case from a line of text. Checks the grammar, every number
// (NaN and infinity are errors), the ranges of each judgement and the set's
// consistency (ValidateJudgements). Whether the set has a fitting method is
// the fitter's question, not the parser's.
JudgementParse ParseJudgements(std::string_view line);

// Reads one case from separate words (a command line's arguments); each word
// may itself hold several words separated as in a line.
JudgementParse ParseJudgementWords(std::span<const std::string> words);
JudgementParse ParseJudgementWords(std::span<const std::string_view> words);

// The consistency of a set made in code (the parser applies it too): ranges
// of every number, quantiles whose P and X both increase, no two quantiles at
// the same X with different P, L < U. Empty when the set is consistent,
// otherwise the reason.
std::string ValidateJudgements(const JudgementSet& set);

// One judgement on its own: every number of its kind a number in its range,
// L < U, a roulette's edges increasing and its counts whole. Empty when it holds, otherwise the
// reason, naming the judgement. What a session can keep even while its set as a whole has no fit.
std::string ValidateJudgement(const Judgement& judgement);

// What the fitted distribution gives for one judgement.
struct JudgementResult {
    std::size_t index = 0;  // the judgement's place in the set, from 0
    JudgementKind kind = JudgementKind::Quantile;
    // For Quantile, Median and Within in percent (P as asked; the fitted
    // percentage at or below X, or the fitted mass between L and U). For
    // Mode, Mean and Sd the value asked and the fitted distribution's own.
    double asked = 0;
    double fitted = 0;
    // fitted − asked: percentage points for Quantile, Median and Within,
    // the value's own units for Mode, Mean and Sd.
    double miss = 0;
    // Met: within half a percentage point, or to 1e-9 relative for Mode,
    // Mean and Sd.
    bool met = false;

    // A roulette: asked, fitted and miss are the share at or below the inner
    // edge that misses most, in percent; met when every inner edge's share
    // is met within half a chip's share or half a percentage point,
    // whichever is larger. Per bin, in order:
    struct Bin {
        double lo = 0;
        double hi = 0;
        double chips = 0;   // the expert's
        double fitted = 0;  // the fitted mass in the bin × the chips in all
        double miss = 0;    // fitted − chips
        // The shares at or below hi, in percent: the chips' and the fit's.
        double askedShare = 0;
        double fittedShare = 0;
        // The share at hi is met (the last bin's upper edge counts as met).
        bool met = true;
    };
    std::vector<Bin> bins;
};

// Another Beta that meets the judgements as well as the one reported (the
// second root of a mode or mean family, or the calculator's exact
// two-quantile root beside its own answer).
struct Alternative {
    double a = 0;
    double b = 0;
    double m = 0;  // a / (a + b)
    double n = 0;  // a + b
};

// The range of a number over a judgement's moves (the fit itself included).
struct SensitivityRange {
    double low = 0;
    double high = 0;
};

// How the fit moves when one judgement is moved by its stated precision:
// X, M, L, U and S by half a unit of the last digit written (0.15 → ±0.005),
// P by one point. Moves that make the set inconsistent are left out.
struct JudgementSensitivity {
    std::size_t index = 0;  // the judgement's place in the set, from 0
    std::string name;       // JudgementName, or "the lower statement"
    SensitivityRange a;
    SensitivityRange b;
    SensitivityRange m;
    SensitivityRange n;
    int moves = 0;  // the moves that gave a fit
    // The largest of ln(high / low) over a and b: how far the fit moves.
    double spread = 0;
};

struct Sensitivity {
    std::vector<JudgementSensitivity> judgements;
    // Index into `judgements` of the one the fit depends on most (the
    // largest spread); empty when no move refitted.
    std::optional<std::size_t> most;
};

// "depends most on: the 95 % quantile"; empty without a most.
std::string SensitivityText(const Sensitivity& sensitivity);

}  // namespace fit
