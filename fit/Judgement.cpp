// SPDX-License-Identifier: GPL-3.0-or-later
#include "fit/Judgement.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <exception>
#include <utility>

#include "platform/NumberText.h"
#include "platform/SafeText.h"

namespace fit {
namespace {

// Line ends count as separators, so a case that arrives with its carriage return or newline still
// splits into the same words.
bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n';
}

// Appends to `words` without clearing it, which lets ParseJudgementWords gather several arguments
// into one list. The words are views into `text`, so that text must outlive them. "q 5, 0.15"
// gives "q", "5" and "0.15": a run of separators counts as one.
void SplitInto(std::string_view text, std::vector<std::string_view>& words) {
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSeparator(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !IsSeparator(text[i])) ++i;
        // After trailing separators both loops stop at the end of the text with i == start, and no
        // empty word may be added.
        if (i > start) words.push_back(text.substr(start, i - start));
    }
}

// Folds ASCII letters alone, so the result does not depend on the locale.
std::string Lower(std::string_view word) {
    std::string out(word);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// One leading sign is dropped before the comparison, so "-Inf" and "+NAN" match as well.
bool IsNanOrInfinity(std::string_view word) {
    std::string w = Lower(word);
    if (!w.empty() && (w.front() == '+' || w.front() == '-')) w.erase(0, 1);
    return w == "nan" || w == "inf" || w == "infinity";
}

// Matches the exact lower-case word: "Q" is no kind. The words come from JudgementKindName, so
// reading and writing share one spelling, but a new kind must also join this list before it can be
// parsed. "w" and "chips" are not kinds, which is why callers test for them separately.
std::optional<JudgementKind> KindNamed(std::string_view word) {
    for (const JudgementKind kind :
         {JudgementKind::Quantile, JudgementKind::Median, JudgementKind::Mode, JudgementKind::Mean,
          JudgementKind::Sd, JudgementKind::Within, JudgementKind::Roulette}) {
        if (word == JudgementKindName(kind)) return kind;
    }
    return std::nullopt;
}

// The word as a note quotes it: shortened, control characters escaped.
std::string Quoted(std::string_view word) {
    return platform::Quoted(word);
}

// `place` is 1-based, as the user counts words; callers that hold an index into the words pass i +
// 1.
std::string WordAt(std::size_t place, std::string_view word) {
    return "word " + platform::IntToText(static_cast<std::int32_t>(place)) + " (" + Quoted(word) +
           ")";
}

// What each number of a judgement is called in a message.
std::string_view NumberRole(JudgementKind kind, std::size_t i) {
    // `i` counts the numbers in the order the grammar writes them, and must agree with NumberSlot
    // and IsPercentRole, or a message would name the wrong number.
    switch (kind) {
        case JudgementKind::Quantile:
            return i == 0 ? "the percentage P of q" : "the x value X of q";
        case JudgementKind::Median:
            return "the x value of median";
        case JudgementKind::Mode:
            return "the mode M";
        case JudgementKind::Mean:
            return "the mean M";
        case JudgementKind::Sd:
            return "the standard deviation S";
        case JudgementKind::Within:
            return i == 0 ? "the lower end L of within"
                          : (i == 1 ? "the upper end U of within" : "the percentage P of within");
        case JudgementKind::Roulette:
            return "an edge of bins";
    }
    return "the number";
}

// How many numbers follow the kind's word. A roulette's lists vary in length, so it gives 0 here
// and the loops over this count pass it by; its edges and chips are handled separately.
std::size_t NumberCount(JudgementKind kind) {
    switch (kind) {
        case JudgementKind::Quantile:
            return 2;
        case JudgementKind::Within:
            return 3;
        case JudgementKind::Roulette:
            return 0;
        default:
            return 1;
    }
}

std::string_view NumberUsage(JudgementKind kind) {
    switch (kind) {
        case JudgementKind::Quantile:
            return "q P X";
        case JudgementKind::Median:
            return "median X";
        case JudgementKind::Mode:
            return "mode M";
        case JudgementKind::Mean:
            return "mean M";
        case JudgementKind::Sd:
            return "sd S";
        case JudgementKind::Within:
            return "within L U P";
        case JudgementKind::Roulette:
            return "bins E0 .. Ek chips C1 .. Ck";
    }
    return "";
}

// The range a number of its role must lie in; empty when it does.
// A mode may also lie at 0 or 1 (the density highest at that end).
std::string RangeError(std::string_view role, bool percent, bool positiveOnly, double v,
                       bool endsAllowed = false) {
    // The first flag that holds decides the range, and with none set the open interval (0, 1)
    // applies.
    if (endsAllowed) {
        // The comparisons here are written as "not inside" rather than "outside", so that a NaN,
        // for which every comparison is false, fails the check too.
        if (!(v >= 0 && v <= 1))
            return std::string(role) + " must lie between 0 and 1, ends included";
    } else if (percent) {
        if (!(v > 0 && v < 100)) return std::string(role) + " must lie between 0 and 100";
    } else if (positiveOnly) {
        if (!(v > 0)) return std::string(role) + " must be above 0";
    } else if (!(v > 0 && v < 1)) {
        return std::string(role) + " must lie between 0 and 1";
    }
    return {};
}

// Marks the numbers that are percentages in (0, 100); the other numbers of these two kinds are
// proportions in (0, 1).
bool IsPercentRole(JudgementKind kind, std::size_t i) {
    return (kind == JudgementKind::Quantile && i == 0) || (kind == JudgementKind::Within && i == 2);
}

// The i-th number of a judgement (const or not, as the judgement is).
template <class J>
auto& NumberSlot(J& j, std::size_t i) {
    // Maps the grammar's order onto the fields: "within 0.2 0.6 90" puts 0.2 in x, 0.6 in upper
    // and 90 in percent. Callers keep `i` below NumberCount, so a roulette does not reach the
    // default.
    switch (j.kind) {
        case JudgementKind::Quantile:
            return i == 0 ? j.percent : j.x;
        case JudgementKind::Within:
            return i == 0 ? j.x : (i == 1 ? j.upper : j.percent);
        default:
            return j.x;
    }
}

// Reads a number word; an error message (with the word's place) on failure.
std::string ReadNumber(std::string_view word, std::size_t place, std::string_view role,
                       JudgementNumber& out) {
    // Tested before the conversion so that these words get a message of their own.
    if (IsNanOrInfinity(word)) {
        return WordAt(place, word) + ": " + std::string(role) +
               " is not a number (NaN and infinity are not values)";
    }
    long double v = 0;
    try {
        v = platform::ReadExtended(word, '.');
    } catch (const std::exception&) {
        return WordAt(place, word) + ": " + std::string(role) + " is not a number";
    }
    // The range is checked after narrowing, because a long double can hold values a double cannot:
    // 1e400 may read as finite and still become infinite here.
    const auto d = static_cast<double>(v);
    if (!std::isfinite(d)) {
        return WordAt(place, word) + ": " + std::string(role) + " is too large to be a value";
    }
    // `out` is written only once the word has passed, and the word is kept as typed, so "0.50"
    // keeps its last zero.
    out.value = d;
    out.text = std::string(word);
    return {};
}

// Builds a fresh result, so a failed parse carries an empty set and not the judgements read before
// the fault.
JudgementParse Fail(std::string message, std::size_t place) {
    JudgementParse p;
    p.error = std::move(message);
    p.word = place;
    return p;
}

std::string NumberText(const JudgementNumber& n, int digits);

std::string CountText(std::size_t n) {
    return platform::IntToText(static_cast<std::int32_t>(n));
}

// The checks of a roulette's numbers, each as (its place among the edges and
// then the chips, the message); place -1 for the judgement as a whole.
// Empty message when it holds.
std::pair<std::ptrdiff_t, std::string> RouletteProblem(const Judgement& j) {
    // The checks run in a fixed order and the first failure is reported. Later ones lean on
    // earlier ones: the total, for example, is taken over counts already known to be finite and
    // not negative.
    const auto& edges = j.edges;
    const auto& chips = j.chips;
    const auto place = [](std::size_t i) { return static_cast<std::ptrdiff_t>(i); };
    if (edges.size() < 2) {
        return {-1, "bins needs at least two edges, E0 and E1, around one bin"};
    }
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const double v = edges[i].value;
        if (!std::isfinite(v)) return {place(i), "an edge of bins is not a number"};
        if (!(v >= 0 && v <= 1)) {
            return {place(i), "an edge of bins must lie between 0 and 1, ends included"};
        }
        // The comparison is strict, so a repeated edge, which would make a bin of no width, is
        // refused at its second appearance.
        if (i > 0 && !(edges[i - 1].value < v)) {
            return {place(i), "the edges of bins must increase, and " + NumberText(edges[i], 6) +
                                  " is not above " + NumberText(edges[i - 1], 6)};
        }
    }
    for (std::size_t i = 0; i < chips.size(); ++i) {
        const double v = chips[i].value;
        // Chips are numbered on from the edges: with 3 edges, the count at i = 1 has place 4.
        const std::ptrdiff_t at = place(edges.size() + i);
        if (!std::isfinite(v)) return {at, "a count of chips is not a number"};
        if (v < 0) return {at, "a count of chips cannot be negative"};
        // The upper limit also keeps the counts well inside the range where a double holds whole
        // numbers exactly.
        if (v != std::floor(v) || v > 1e9) {
            return {at, "a count of chips must be a whole number (of at most 1e9)"};
        }
    }
    // Edges 0, 0.5 and 1 bound two bins, so "chips 3" after them is refused as one count where two
    // are needed.
    if (chips.size() != edges.size() - 1) {
        return {-1, CountText(edges.size()) + " edges make " + CountText(edges.size() - 1) +
                        (edges.size() == 2 ? " bin" : " bins") + ", which need " +
                        CountText(edges.size() - 1) + " counts of chips, but " +
                        CountText(chips.size()) + (chips.size() == 1 ? " is" : " are") + " given"};
    }
    double total = 0;
    for (const JudgementNumber& c : chips) total += c.value;
    // With no negative counts left, a total of 0 means that all bins are empty. RouletteShares
    // divides by this total.
    if (!(total > 0)) return {-1, "no chips in any bin: place at least one chip"};
    return {-1, {}};
}

// Any word of the grammar ends a run of numbers, so "bins 0 1 chips 3 mode 0.2" goes on with the
// mode. A "w" ends it too, and ParseWords then reports it as a misplaced weight instead of a bad
// count.
bool EndsRoulettePart(std::string_view word) {
    return word == "chips" || word == "w" || KindNamed(word).has_value();
}

// Reads "bins E0 .. Ek chips C1 .. Ck" from words[i] (the word "bins");
// i is left after the last count.
JudgementParse ParseRoulette(const std::vector<std::string_view>& words, std::size_t& i,
                             Judgement& j) {
    // `i` is a 0-based index, while the places in messages are 1-based.
    const std::size_t binsPlace = i + 1;
    const std::string_view binsWord = words[i];
    ++i;
    // The word place of each number, edges first and then chips, in the order RouletteProblem
    // numbers them. In "bins 0 0.5 0.4 chips 1 2" the problem is at number 2, and places[2] is 4,
    // the word "0.4". The word "chips" between the lists has no entry.
    std::vector<std::size_t> places;
    while (i < words.size() && !EndsRoulettePart(words[i])) {
        JudgementNumber n;
        if (auto e = ReadNumber(words[i], i + 1, "an edge of bins", n); !e.empty()) {
            return Fail(std::move(e), i + 1);
        }
        j.edges.push_back(std::move(n));
        places.push_back(i + 1);
        ++i;
    }
    // If the case ends here there is no following word to blame, so the error points back at
    // "bins".
    if (i >= words.size() || words[i] != "chips") {
        const std::string found =
            i >= words.size() ? "the case ends" : WordAt(i + 1, words[i]) + " follows";
        return Fail(WordAt(binsPlace, binsWord) +
                        ": bins E0 .. Ek needs its counts, chips C1 .. Ck, after its edges, but " +
                        found,
                    i >= words.size() ? binsPlace : i + 1);
    }
    const std::size_t chipsPlace = i + 1;
    const std::string_view chipsWord = words[i];
    ++i;
    while (i < words.size() && !EndsRoulettePart(words[i])) {
        JudgementNumber n;
        if (auto e = ReadNumber(words[i], i + 1, "a count of chips", n); !e.empty()) {
            return Fail(std::move(e), i + 1);
        }
        j.chips.push_back(std::move(n));
        places.push_back(i + 1);
        ++i;
    }
    // Runs only after both lists are complete, since the number of counts and their total cannot
    // be judged earlier.
    if (auto [at, e] = RouletteProblem(j); !e.empty()) {
        if (at >= 0) {
            const std::size_t place = places[static_cast<std::size_t>(at)];
            return Fail(WordAt(place, words[place - 1]) + ": " + e, place);
        }
        // A problem of the roulette as a whole is pinned to the word that opens the faulty part:
        // "bins" for too few edges, "chips" for a wrong number of counts or for no chips at all.
        const bool aboutEdges = j.edges.size() < 2;
        const std::size_t place = aboutEdges ? binsPlace : chipsPlace;
        return Fail(WordAt(place, aboutEdges ? binsWord : chipsWord) + ": " + e, place);
    }
    // An empty error means success here. The judgement itself is handed back through `j`, and the
    // caller does not use this result's set.
    return {};
}

// Each round of the loop takes one judgement: its kind's word, its numbers and, where allowed, a
// weight, leaving `i` on the next unread word. The first fault ends the parse.
JudgementParse ParseWords(const std::vector<std::string_view>& words) {
    JudgementParse result;
    auto& list = result.set.judgements;
    std::size_t i = 0;
    while (i < words.size()) {
        const std::size_t place = i + 1;
        const std::string_view word = words[i];
        // A weight in its proper position is consumed together with its judgement further down, so
        // a "w" met here is out of place, as in "mode 0.2 w 2".
        if (word == "w") {
            return Fail(WordAt(place, word) +
                            ": a weight 'w W' must come directly after a q or median judgement",
                        place);
        }
        if (word == "chips") {
            return Fail(WordAt(place, word) +
                            ": counts of chips must come directly after the edges of bins",
                        place);
        }
        const auto kind = KindNamed(word);
        if (!kind) {
            return Fail(WordAt(place, word) +
                            " is not a judgement; the judgements are q P X, median X, mode M, "
                            "mean M, sd S, within L U P and bins E0 .. Ek chips C1 .. Ck",
                        place);
        }
        Judgement j;
        j.kind = *kind;
        // Stores the same percentage as MedianJudgement does, text included.
        if (j.kind == JudgementKind::Median) j.percent = {50, "50"};
        if (j.kind == JudgementKind::Roulette) {
            // ParseRoulette moves `i` past the last count itself, so the loop can go straight on.
            if (auto e = ParseRoulette(words, i, j); !e.ok()) return e;
            list.push_back(std::move(j));
            continue;
        }
        const std::size_t count = NumberCount(j.kind);
        ++i;
        for (std::size_t k = 0; k < count; ++k, ++i) {
            // Looks for a missing number before trying to read one, so that "q 5 mode 0.2" is
            // reported as q having one number where it needs two, and not as "mode" being a bad
            // number.
            if (i >= words.size() || KindNamed(words[i]) || words[i] == "w") {
                const std::string found =
                    i >= words.size() ? "the case ends" : WordAt(i + 1, words[i]) + " follows";
                return Fail(WordAt(place, word) + ": " + std::string(NumberUsage(j.kind)) +
                                " needs " + platform::IntToText(static_cast<std::int32_t>(count)) +
                                (count == 1 ? " number" : " numbers") + ", but " + found +
                                " after " + platform::IntToText(static_cast<std::int32_t>(k)),
                            i >= words.size() ? place : i + 1);
            }
            const std::string_view role = NumberRole(j.kind, k);
            // A reference into `j`: ReadNumber fills the judgement's own field.
            JudgementNumber& slot = NumberSlot(j, k);
            if (auto e = ReadNumber(words[i], i + 1, role, slot); !e.empty()) {
                return Fail(std::move(e), i + 1);
            }
            const bool positiveOnly = j.kind == JudgementKind::Sd;
            // The mode alone may lie at 0 or 1; a mean or a quantile's x at either end is refused.
            if (auto e = RangeError(role, IsPercentRole(j.kind, k), positiveOnly, slot.value,
                                    j.kind == JudgementKind::Mode);
                !e.empty()) {
                return Fail(WordAt(i + 1, words[i]) + ": " + e, i + 1);
            }
        }
        const bool weighed = j.kind == JudgementKind::Quantile || j.kind == JudgementKind::Median;
        if (weighed && i < words.size() && words[i] == "w") {
            const std::size_t wPlace = i + 1;
            // In "q 5 0.15 w median 0.3" the word after "w" starts the next judgement, so the
            // weight counts as missing.
            if (i + 1 >= words.size() || KindNamed(words[i + 1]) || words[i + 1] == "w") {
                return Fail(WordAt(wPlace, words[i]) + ": a weight needs its number W", wPlace);
            }
            if (auto e = ReadNumber(words[i + 1], i + 2, "the weight W", j.weight); !e.empty()) {
                return Fail(std::move(e), i + 2);
            }
            // ReadNumber has already ruled out NaN and infinity, so the sign is all that is left
            // to check.
            if (!(j.weight.value > 0)) {
                return Fail(WordAt(i + 2, words[i + 1]) + ": the weight W must be above 0", i + 2);
            }
            // Steps over both "w" and its number.
            i += 2;
        }
        list.push_back(std::move(j));
    }
    // A blank line, or one holding nothing but separators, ends up here.
    if (list.empty()) return Fail("no judgements: the case is empty", 0);
    // Catches what no single number shows, such as L not below U, or quantiles that conflict. No
    // one word is at fault then, so the place is 0 and the message names judgements instead.
    if (auto e = ValidateJudgements(result.set); !e.empty()) return Fail(std::move(e), 0);
    return result;
}

// Covers the median as well, which is treated as the 50 % quantile.
bool IsQuantile(const Judgement& j) {
    return IsWeighed(j.kind);
}

// The written text wins; `digits` matters only for a number that has none.
std::string NumberText(const JudgementNumber& n, int digits) {
    return n.text.empty() ? platform::FormatGeneral(n.value, digits, '.') : n.text;
}

// The checks of one judgement's own numbers, by name.
std::string CheckOne(const Judgement& j) {
    // Named only in a message: most judgements have none.
    const auto name = [&] { return JudgementName(j); };
    if (j.kind == JudgementKind::Roulette) {
        // The same checks as in the parser, but with no word places to point to: the message names
        // the judgement and quotes the number.
        const auto [at, e] = RouletteProblem(j);
        if (e.empty()) return {};
        if (at < 0) return name() + ": " + e;
        // Undoes the shared numbering: with 3 edges, place 4 is chips[1].
        const auto k = static_cast<std::size_t>(at);
        const JudgementNumber& n = k < j.edges.size() ? j.edges[k] : j.chips[k - j.edges.size()];
        return name() + ": " + Quoted(NumberText(n, 6)) + ": " + e;
    }
    for (std::size_t k = 0; k < NumberCount(j.kind); ++k) {
        const double v = NumberSlot(j, k).value;
        const std::string_view role = NumberRole(j.kind, k);
        // A text that ReadJudgementNumber could not read arrives as NaN and is told apart here
        // from a number that is merely out of range.
        if (!std::isfinite(v)) {
            return name() + ": " + std::string(role) + " is not a number";
        }
        if (auto e = RangeError(role, IsPercentRole(j.kind, k), j.kind == JudgementKind::Sd, v,
                                j.kind == JudgementKind::Mode);
            !e.empty()) {
            return name() + ": " + e;
        }
    }
    if (IsQuantile(j) && !(std::isfinite(j.weight.value) && j.weight.value > 0)) {
        return name() + ": the weight W must be above 0";
    }
    // Comes after the loop, so both ends are known to lie in (0, 1). Equal ends are refused too.
    if (j.kind == JudgementKind::Within && !(j.x.value < j.upper.value)) {
        return name() + ": the lower end L must be below the upper end U";
    }
    return {};
}

Judgement Made(JudgementKind kind) {
    Judgement j;
    j.kind = kind;
    return j;
}

// The empty text marks a weight that was not written, and JudgementText then leaves "w" out. A
// written "1" keeps its text and is written back.
JudgementNumber WeightNumber(std::string_view w) {
    return w.empty() ? JudgementNumber{1, ""} : ReadJudgementNumber(w);
}

}  // namespace

JudgementNumber Judgement::Percent() const {
    if (kind == JudgementKind::Median) return {50, "50"};
    return percent;
}

// Numbers are compared by value and text, so 0.5 and 0.50 differ. NaN equals nothing, itself
// included, so a judgement holding an unreadable number is not even equal to its own copy.
bool Judgement::operator==(const Judgement& other) const {
    if (kind != other.kind) return false;
    for (std::size_t k = 0; k < NumberCount(kind); ++k) {
        if (!(NumberSlot(*this, k) == NumberSlot(other, k))) return false;
    }
    // NumberCount is 0 for a roulette, so the loop above compared nothing and the two lists
    // decide.
    if (kind == JudgementKind::Roulette) return edges == other.edges && chips == other.chips;
    return !IsQuantile(*this) || weight == other.weight;
}

bool IsWeighed(JudgementKind kind) {
    return kind == JudgementKind::Quantile || kind == JudgementKind::Median;
}

JudgementNumber ReadJudgementNumber(std::string_view text) {
    JudgementNumber n;
    n.text = std::string(text);
    // Starts as NaN and is replaced only by a finite reading, so empty, malformed and overflowing
    // texts all end the same way.
    n.value = std::nan("");
    if (text.empty() || IsNanOrInfinity(text)) return n;
    try {
        const auto v = static_cast<double>(platform::ReadExtended(text, '.'));
        if (std::isfinite(v)) n.value = v;
    } catch (const std::exception&) {
    }
    return n;
}

// Nothing is checked or refused when a judgement is made this way; a bad text becomes a NaN that
// ValidateJudgement reports later.
Judgement QuantileJudgement(std::string_view p, std::string_view x, std::string_view w) {
    Judgement j = Made(JudgementKind::Quantile);
    j.percent = ReadJudgementNumber(p);
    j.x = ReadJudgementNumber(x);
    j.weight = WeightNumber(w);
    return j;
}

Judgement MedianJudgement(std::string_view x, std::string_view w) {
    Judgement j = Made(JudgementKind::Median);
    j.percent = {50, "50"};
    j.x = ReadJudgementNumber(x);
    j.weight = WeightNumber(w);
    return j;
}

Judgement ModeJudgement(std::string_view m) {
    Judgement j = Made(JudgementKind::Mode);
    j.x = ReadJudgementNumber(m);
    return j;
}

Judgement MeanJudgement(std::string_view m) {
    Judgement j = Made(JudgementKind::Mean);
    j.x = ReadJudgementNumber(m);
    return j;
}

Judgement SdJudgement(std::string_view s) {
    Judgement j = Made(JudgementKind::Sd);
    j.x = ReadJudgementNumber(s);
    return j;
}

Judgement WithinJudgement(std::string_view l, std::string_view u, std::string_view p) {
    Judgement j = Made(JudgementKind::Within);
    j.x = ReadJudgementNumber(l);
    j.upper = ReadJudgementNumber(u);
    j.percent = ReadJudgementNumber(p);
    return j;
}

// The lists may have any lengths here; that there is one count fewer than edges is checked in
// validation.
Judgement RouletteJudgement(std::span<const std::string_view> edges,
                            std::span<const std::string_view> chips) {
    Judgement j = Made(JudgementKind::Roulette);
    for (const std::string_view e : edges) j.edges.push_back(ReadJudgementNumber(e));
    for (const std::string_view c : chips) j.chips.push_back(ReadJudgementNumber(c));
    return j;
}

double RouletteTotal(const Judgement& roulette) {
    double total = 0;
    for (const JudgementNumber& c : roulette.chips) total += c.value;
    return total;
}

// Running sums of the chips over their total: edges 0, 0.5, 1 with chips 3 and 1 give 0, 0.75 and
// 1. Expects a roulette that passes ValidateJudgement, since a total of 0 would make the inner
// shares 0 / 0.
std::vector<double> RouletteShares(const Judgement& roulette) {
    const double total = RouletteTotal(roulette);
    std::vector<double> shares{0};
    double sum = 0;
    // Written as i + 1 < size because size − 1 would wrap around for an empty list.
    for (std::size_t i = 0; i + 1 < roulette.edges.size(); ++i) {
        if (i < roulette.chips.size()) sum += roulette.chips[i].value;
        // The last share is set to 1 outright instead of being divided out, so it is exact.
        shares.push_back(i + 2 == roulette.edges.size() ? 1.0 : sum / total);
    }
    return shares;
}

std::string BinName(const Judgement& roulette, std::size_t i) {
    // An index past the last bin gives an empty name.
    if (i + 1 >= roulette.edges.size()) return {};
    return NumberText(roulette.edges[i], 6) + " to " + NumberText(roulette.edges[i + 1], 6);
}

// These words are both read and written: KindNamed matches against them and JudgementText prints
// them, so changing one changes the grammar and makes texts saved with the old word unreadable.
std::string_view JudgementKindName(JudgementKind kind) {
    switch (kind) {
        case JudgementKind::Quantile:
            return "q";
        case JudgementKind::Median:
            return "median";
        case JudgementKind::Mode:
            return "mode";
        case JudgementKind::Mean:
            return "mean";
        case JudgementKind::Sd:
            return "sd";
        case JudgementKind::Within:
            return "within";
        case JudgementKind::Roulette:
            return "bins";
    }
    return "q";
}

JudgementNumber MakeJudgementNumber(double value, int digits) {
    JudgementNumber n;
    n.text = platform::FormatGeneral(value, digits, '.');
    try {
        // Reads the rounded text back instead of keeping the argument: 0.123456789 at 6 digits
        // gives the text "0.123457" and the value 0.123457.
        n.value = static_cast<double>(platform::ReadExtended(n.text, '.'));
    } catch (const std::exception&) {
        n.value = value;  // INF or NAN: kept as given, and rejected by validation
    }
    return n;
}

// The numbers must go out in the order NumberSlot takes them in, or the text would parse to a
// different judgement.
std::string JudgementText(const Judgement& j) {
    std::string out(JudgementKindName(j.kind));
    const auto number = [&out](const JudgementNumber& n) {
        out += ' ';
        // 17 significant digits are enough for any double to read back unchanged; numbers that
        // carry a text are written as that text.
        out += NumberText(n, 17);
    };
    switch (j.kind) {
        case JudgementKind::Quantile:
            number(j.percent);
            number(j.x);
            break;
        case JudgementKind::Within:
            number(j.x);
            number(j.upper);
            number(j.percent);
            break;
        case JudgementKind::Roulette:
            for (const JudgementNumber& e : j.edges) number(e);
            out += " chips";
            for (const JudgementNumber& c : j.chips) number(c);
            break;
        default:
            number(j.x);
            break;
    }
    // The text decides, not the value: a default weight has none and is left out.
    if (IsQuantile(j) && !j.weight.text.empty()) {
        out += " w";
        number(j.weight);
    }
    return out;
}

std::string JudgementText(const JudgementSet& set) {
    std::string out;
    for (const Judgement& j : set.judgements) {
        if (!out.empty()) out += ' ';
        out += JudgementText(j);
    }
    return out;
}

std::string JudgementName(const Judgement& j) {
    const auto text = [](const JudgementNumber& n) {
        return n.text.empty() ? platform::FormatGeneral(n.value, 6, '.') : n.text;
    };
    switch (j.kind) {
        case JudgementKind::Quantile:
            return "the " + text(j.percent) + " % quantile";
        case JudgementKind::Median:
            return "the median";
        case JudgementKind::Mode:
            return "the mode";
        case JudgementKind::Mean:
            return "the mean";
        case JudgementKind::Sd:
            return "the sd";
        case JudgementKind::Within:
            return "the mass between " + text(j.x) + " and " + text(j.upper);
        case JudgementKind::Roulette:
            return "the roulette";
    }
    return "the judgement";
}

// The split words point into `line` and are used only during this call; the numbers in the result
// own copies of their text.
JudgementParse ParseJudgements(std::string_view line) {
    std::vector<std::string_view> words;
    SplitInto(line, words);
    return ParseWords(words);
}

// Words are counted after all arguments have been split, so for "q 5" and "0.15x" the fault is at
// word 3, not at argument 2.
JudgementParse ParseJudgementWords(std::span<const std::string_view> words) {
    std::vector<std::string_view> split;
    for (const std::string_view w : words) SplitInto(w, split);
    return ParseWords(split);
}

JudgementParse ParseJudgementWords(std::span<const std::string> words) {
    std::vector<std::string_view> views(words.begin(), words.end());
    // The explicit span type selects the overload for views; the views borrow from `words`, which
    // outlives the call.
    return ParseJudgementWords(std::span<const std::string_view>(views));
}

std::string ValidateJudgement(const Judgement& judgement) {
    return CheckOne(judgement);
}

std::string ValidateJudgements(const JudgementSet& set) {
    const auto& list = set.judgements;
    if (list.empty()) return "no judgements: the case is empty";
    // Each judgement is checked on its own first. The sort below relies on this, because a NaN
    // among the x values would break its ordering.
    for (const Judgement& j : list) {
        if (auto e = CheckOne(j); !e.empty()) return e;
    }
    // Quantiles must rise together: a higher percentage at a higher x.
    std::vector<const Judgement*> quantiles;
    for (const Judgement& j : list) {
        if (IsQuantile(j)) quantiles.push_back(&j);
    }
    // Sorts pointers into the set, whose own order stays as given. Being stable, it names
    // judgements at the same x in the order the user wrote them.
    std::stable_sort(
        quantiles.begin(), quantiles.end(),
        [](const Judgement* l, const Judgement* r) { return l->x.value < r->x.value; });
    // Comparing neighbours is enough: if each pair in x order holds, the percentages rise over the
    // whole list.
    for (std::size_t i = 1; i < quantiles.size(); ++i) {
        const Judgement& lo = *quantiles[i - 1];
        const Judgement& hi = *quantiles[i];
        const auto xt = [](const Judgement& j) {
            return j.x.text.empty() ? platform::FormatGeneral(j.x.value, 6, '.') : j.x.text;
        };
        if (lo.x.value == hi.x.value) {
            // Saying the same thing twice is allowed: "q 50 0.3" and "median 0.3" pass together,
            // while "q 40 0.3" beside that median does not.
            if (lo.Percent().value != hi.Percent().value) {
                return JudgementName(lo) + " and " + JudgementName(hi) + " are both at " + xt(lo) +
                       ": the same x cannot have two percentages";
            }
        } else if (!(lo.Percent().value < hi.Percent().value)) {
            // "q 75 0.2 q 25 0.4" fails here. So does one percentage at two places, such as
            // "median 0.3 median 0.4", because the rise must be strict.
            return "the quantiles do not rise together: " + JudgementName(hi) + " is at " + xt(hi) +
                   ", above " + JudgementName(lo) + " at " + xt(lo) +
                   ", so no distribution meets both";
        }
    }
    return {};
}

std::string SensitivityText(const Sensitivity& sensitivity) {
    // The index is checked against the list before use, so a result without a most, or with one
    // outside the list, gives an empty text.
    if (!sensitivity.most || *sensitivity.most >= sensitivity.judgements.size()) return {};
    return "depends most on: " + sensitivity.judgements[*sensitivity.most].name;
}

}  // namespace fit
