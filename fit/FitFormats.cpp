// SPDX-License-Identifier: GPL-3.0-or-later
#include "fit/FitFormats.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "fit/CommentText.h"
#include "fit/FitText.h"
#include "platform/NumberText.h"

namespace fit {
namespace {

// Numbers in model code are written in the display format's rounding with
// "." and an exponent as 1.5E-7 (no "+", no leading zeros), which R, Stan,
// JAGS and Python all read as a real literal.
constexpr std::array<FormatInfo, 8> kFormats = {{
    {Format::Text, "text", "Plain text", false, "", "", ""},
    // A function of x, so the line runs as it stands and names the prior.
    {Format::R, "r", "R", true, "#", "prior <- function(x) dbeta(x, shape1 = {a}, shape2 = {b})",
     ""},
    {Format::Stan, "stan", "Stan", true, "//", "theta ~ beta({a}, {b});",
     "theta ~ beta_proportion({m}, {n});"},
    {Format::Jags, "jags", "JAGS / BUGS", true, "#", "theta ~ dbeta({a}, {b})", ""},
    {Format::PyMC, "pymc", "PyMC", true, "#", "pm.Beta(\"theta\", alpha={a}, beta={b})", ""},
    {Format::SciPy, "scipy", "SciPy", true, "#", "scipy.stats.beta({a}, {b})", ""},
    {Format::PreliZ, "preliz", "PreliZ", true, "#", "pz.Beta(alpha={a}, beta={b})", ""},
    {Format::Json, "json", "JSON", false, "", "", ""},
}};

// Looks the format up by its enum value, not by array position, so rows can be reordered freely. A
// value with no row falls back to the first one, plain text, and the caller gets readable output
// instead of a failure. The reference points into the constant table and stays valid for the whole
// run.
const FormatInfo& Info(Format format) {
    for (const FormatInfo& info : kFormats) {
        if (info.format == format) return info;
    }
    return kFormats.front();
}

// The length of the well-formed UTF-8 sequence starting at text[i], or 0
// when the byte there starts none (a stray continuation byte, an overlong
// form, a surrogate, a code point above U+10FFFF or a cut-off sequence).
std::size_t Utf8Length(std::string_view text, std::size_t i) {
    // Bytes are compared as unsigned because plain char may be signed, in which case everything
    // from 0x80 up would be negative and miss the ranges below.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    // Reads text[i] without a check: i must be below text.size(), which both calling loops
    // guarantee.
    const unsigned char first = byte(i);
    if (first < 0x80) return 1;
    std::size_t length = 0;
    // low and high bound the second byte only. Most lead bytes take the full continuation range;
    // four of them narrow it.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 are left out on purpose: they could only begin overlong forms of ASCII
    // characters.
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        if (first == 0xE0) low = 0xA0;   // overlong below U+0800
        if (first == 0xED) high = 0x9F;  // surrogates
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        if (first == 0xF0) low = 0x90;   // overlong below U+10000
        if (first == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    // Must come before the continuation bytes are read. A text ending in E2 82 needs three bytes
    // but has two, so it gives 0 here instead of a read past the end.
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    // The third and fourth bytes have no special cases, so the plain range is enough; for a
    // two-byte sequence the loop does not run.
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    }
    return length;
}

// A text made safe for a one-line comment in any of the languages (and for
// plain text); Python refuses a source file that is not UTF-8.
std::string OneLine(std::string_view text) {
    return EscapeControls(text, InvalidUtf8::Escape);
}

// Returns a complete JSON string literal, quotes included, so the result can go straight into
// JsonObject::Add as a value. Every escape uses up one input byte, while a well-formed UTF-8
// sequence is copied as a unit.
std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = Utf8Length(text, i);
        if (c == '"') {
            out += "\\\"";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20) {
            char escaped[7];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", c);
            out += escaped;
        } else if (length == 0) {
            // JSON text is UTF-8: a byte that is not stands as the
            // replacement character.
            out += "\\uFFFD";
        } else {
            // Copying the whole sequence keeps a multi-byte character from being split, and the
            // continue skips the single-byte step below.
            out.append(text, i, length);
            i += length;
            continue;
        }
        // Broken sequences are also passed one byte at a time. For E2 82 followed by a quote, the
        // two bytes each become a replacement character and the quote is still seen and escaped on
        // its own turn; skipping three bytes would swallow it.
        ++i;
    }
    out += '"';
    return out;
}

// The shortest decimal that reads back as the same double; null for a value
// JSON cannot hold (infinities, NaN, an extended value beyond double range).
std::string JsonValue(double v) {
    const std::string text = platform::RoundTripText(v);
    return text.empty() ? "null" : text;
}

// Fitted parameters are long double, but JSON gets them at double precision, so digits beyond that
// are rounded away. A true zero passes the test below and is written as a number.
std::string JsonValue(long double v) {
    const auto d = static_cast<double>(v);
    // An extended value too small for a double would come out as 0.
    if (d == 0.0 && v != 0.0L) return "null";
    return JsonValue(d);
}

// For figures that may be absent, such as the mode. The dereferenced value is a double, so this
// calls the double overload and does not recurse.
std::string JsonValue(std::optional<double> v) {
    return v ? JsonValue(*v) : "null";
}

// Members written in order, with commas between them.
class JsonObject {
  public:
    // The key is escaped here, but the value is inserted as it stands: it must already be JSON, so
    // text has to go through JsonString first. Keys are not checked for repeats. Returning the
    // object lets calls be chained.
    JsonObject& Add(std::string_view key, const std::string& value) {
        // A length of 1 means only the opening brace is there, so the first member gets no comma.
        // Adding a as 1 and then b as 2 gives {"a":1,"b":2 until Close.
        text_ += text_.size() == 1 ? "" : ",";
        text_ += JsonString(key);
        text_ += ':';
        text_ += value;
        return *this;
    }
    // Returns a closed copy and leaves text_ open; with no members the result is {}.
    std::string Close() { return text_ + "}"; }

  private:
    // The brace has to be in place from the start, since Add tells the first member by this
    // length.
    std::string text_ = "{";
};

// Both branches write the same four keys, so a reader of the JSON finds the same shape whether or
// not the statements were read. Keep them in step when adding a key.
std::string InputsJson(const Statements& s, bool read) {
    if (!read) {
        return JsonObject()
            .Add("lowerPercent", "null")
            .Add("lowerX", "null")
            .Add("upperPercent", "null")
            .Add("upperX", "null")
            .Close();
    }
    return JsonObject()
        .Add("lowerPercent", platform::IntToText(s.lower.percent))
        .Add("lowerX", JsonValue(s.lower.x))
        .Add("upperPercent", platform::IntToText(s.upper.percent))
        .Add("upperX", JsonValue(s.upper.x))
        .Close();
}

// The whole object is null when there are no fitted figures, as after an error or when the
// distribution could not be evaluated. Inside a present object the mode can still be null, because
// Evaluate sets it only when both shape parameters exceed 1.
std::string FittedJson(const std::optional<FittedNumbers>& fitted) {
    if (!fitted) return "null";
    const FittedNumbers& f = *fitted;
    return JsonObject()
        .Add("lowerPercent", JsonValue(f.lowerPercent))
        .Add("upperPercent", JsonValue(f.upperPercent))
        .Add("lowerQuantile", JsonValue(f.lowerQuantile))
        .Add("upperQuantile", JsonValue(f.upperQuantile))
        .Add("mean", JsonValue(f.mean))
        .Add("sd", JsonValue(f.sd))
        .Add("mode", JsonValue(f.mode))
        .Add("median", JsonValue(f.median))
        .Add("quantile05", JsonValue(f.quantile05))
        .Add("quantile95", JsonValue(f.quantile95))
        .Close();
}

std::string RangeJson(const SensitivityRange& range) {
    return JsonObject().Add("low", JsonValue(range.low)).Add("high", JsonValue(range.high)).Close();
}

std::string SensitivityJson(const std::optional<Sensitivity>& sensitivity) {
    if (!sensitivity) return "null";
    std::string entries = "[";
    for (const JudgementSensitivity& j : sensitivity->judgements) {
        // The same length test as in JsonObject::Add, with the opening bracket as the one
        // character; the other array builders here use it too.
        entries += entries.size() == 1 ? "" : ",";
        entries += JsonObject()
                       .Add("index", platform::IntToText(static_cast<std::int32_t>(j.index)))
                       .Add("name", JsonString(j.name))
                       .Add("a", RangeJson(j.a))
                       .Add("b", RangeJson(j.b))
                       .Add("m", RangeJson(j.m))
                       .Add("n", RangeJson(j.n))
                       .Add("moves", platform::IntToText(j.moves))
                       .Add("spread", JsonValue(j.spread))
                       .Close();
    }
    // most is a position in the judgements list, so it is checked against the list's size before
    // use. What gets written is that entry's own index: if position 1 holds the judgement with
    // index 3, the JSON says 3.
    const bool hasMost = sensitivity->most && *sensitivity->most < sensitivity->judgements.size();
    return JsonObject()
        .Add("judgements", entries + "]")
        .Add("most", hasMost ? platform::IntToText(static_cast<std::int32_t>(
                                   sensitivity->judgements[*sensitivity->most].index))
                             : "null")
        .Close();
}

// The judgements that pull against each other: their places, the others'
// and those alone's worst miss, and the words the note ends with.
std::string ConflictJson(const std::optional<Conflict>& conflict) {
    if (!conflict) return "null";
    // Writes a list of positions as a JSON array; an empty list gives [].
    const auto places = [](const std::vector<std::size_t>& list) {
        std::string text = "[";
        for (const std::size_t i : list) {
            text += text.size() == 1 ? "" : ",";
            text += platform::IntToText(static_cast<std::int32_t>(i));
        }
        return text + "]";
    };
    return JsonObject()
        .Add("pulling", places(conflict->pulling))
        .Add("against", places(conflict->against))
        .Add("worst", JsonValue(conflict->worstWithout))
        .Add("text", JsonString(conflict->text))
        .Close();
}

std::string BinsJson(const std::vector<JudgementResult::Bin>& bins) {
    std::string out = "[";
    for (const JudgementResult::Bin& bin : bins) {
        out += out.size() == 1 ? "" : ",";
        out += JsonObject()
                   .Add("lo", JsonValue(bin.lo))
                   .Add("hi", JsonValue(bin.hi))
                   .Add("chips", JsonValue(bin.chips))
                   .Add("fitted", JsonValue(bin.fitted))
                   .Add("miss", JsonValue(bin.miss))
                   .Add("askedShare", JsonValue(bin.askedShare))
                   .Add("fittedShare", JsonValue(bin.fittedShare))
                   .Add("met", bin.met ? "true" : "false")
                   .Close();
    }
    return out + "]";
}

// The members a judgement case adds after today's.
void AddJudgementMembers(JsonObject& json, const FitResult& r,
                         const std::optional<std::string>& caseText) {
    // Only the method and the worst miss depend on a solution. The arrays below are written for
    // every outcome, empty if need be, so their keys are always present.
    const bool solved = HasSolution(r.outcome);
    json.Add("case", caseText ? JsonString(*caseText) : "null");
    json.Add("method", solved ? JsonString(r.method) : "null");
    json.Add("worst", solved ? JsonValue(WorstMiss(r)) : "null");
    std::string judgements = "[";
    for (const JudgementResult& j : r.judgements) {
        judgements += judgements.size() == 1 ? "" : ",";
        // A named object instead of one chain, because the bins are added only for one kind of
        // judgement and must come before Close.
        JsonObject entry;
        entry.Add("index", platform::IntToText(static_cast<std::int32_t>(j.index)))
            .Add("kind", JsonString(JudgementKindName(j.kind)))
            .Add("asked", JsonValue(j.asked))
            .Add("fitted", JsonValue(j.fitted))
            .Add("miss", JsonValue(j.miss))
            .Add("met", j.met ? "true" : "false");
        // A roulette adds its bins: the expert's chips and the fit's.
        if (j.kind == JudgementKind::Roulette) entry.Add("bins", BinsJson(j.bins));
        judgements += entry.Close();
    }
    json.Add("judgements", judgements + "]");
    std::string alternatives = "[";
    for (const Alternative& alt : r.alternatives) {
        alternatives += alternatives.size() == 1 ? "" : ",";
        alternatives += JsonObject()
                            .Add("a", JsonValue(alt.a))
                            .Add("b", JsonValue(alt.b))
                            .Add("m", JsonValue(alt.m))
                            .Add("n", JsonValue(alt.n))
                            .Close();
    }
    json.Add("alternatives", alternatives + "]");
    json.Add("sensitivity", SensitivityJson(r.sensitivity));
    json.Add("conflict", ConflictJson(r.conflict));
}

// Which object Json writes: the calculator's case (with or without the texts
// as typed) or a case of judgements.
struct JsonKind {
    bool withGiven = false;
    // False makes InputsJson write nulls, so that numbers nobody gave are not shown as inputs.
    bool statementsRead = true;
    // Adds the judgement members at the end and turns "peaks" into null.
    bool judgements = false;
    // Must be set whenever judgements is true, since Json follows it without a check. It is not
    // owned: the optional it points to has to outlive the call to Json.
    const std::optional<std::string>* caseText = nullptr;
};

// Builds each of the JSON forms, so the members they share keep one order and one spelling. kind
// decides which optional parts appear, and given is read only when kind.withGiven is set.
std::string Json(const FitResult& r, std::span<const std::string> given, const JsonKind& kind) {
    const bool withGiven = kind.withGiven;
    const bool statementsRead = kind.statementsRead;
    JsonObject json;
    json.Add("inputs", InputsJson(r.statements, statementsRead));
    if (withGiven) {
        std::string texts = "[";
        for (const std::string& text : given) {
            texts += texts.size() == 1 ? "" : ",";
            texts += JsonString(text);
        }
        json.Add("given", texts + "]");
    }
    json.Add("outcome", JsonString(OutcomeName(r.outcome)));
    json.Add("note", JsonString(r.note));
    // Without a solution the parameters in r mean nothing, so they are written as null and not as
    // whatever numbers the result holds.
    const bool solved = HasSolution(r.outcome);
    json.Add("m", solved ? JsonValue(r.m) : "null");
    json.Add("n", solved ? JsonValue(r.n) : "null");
    json.Add("a", solved ? JsonValue(r.a) : "null");
    json.Add("b", solved ? JsonValue(r.b) : "null");
    json.Add("peaks", solved && !kind.judgements ? JsonObject()
                                                       .Add("brack1", platform::IntToText(r.brack1))
                                                       .Add("brack2", platform::IntToText(r.brack2))
                                                       .Add("brack3", platform::IntToText(r.brack3))
                                                       .Close()
                                                 : "null");
    // Not tied to solved: FittedJson looks at its own optional and writes null when it is empty.
    json.Add("fitted", FittedJson(r.fitted));
    if (kind.judgements) AddJudgementMembers(json, r, *kind.caseText);
    return json.Close() + "\n";
}

// The outcome's name and the note for plain text, where escaping line breaks and control
// characters is enough; model code goes through CommentVerdict instead.
std::string Verdict(const FitResult& r) {
    return std::string(OutcomeName(r.outcome)) + ": " + OneLine(r.note);
}

// The verdict inside a model-code comment: typed text the note repeats is
// written so that no language reads it as anything but comment text.
std::string CommentVerdict(const FitResult& r) {
    return std::string(OutcomeName(r.outcome)) + ": " + CommentNote(r.note, r.echoes);
}

// A statement template with the fitted numbers in place of {a}, {b}, {m}
// and {n}.
std::string Filled(std::string_view pattern, const FitResult& r, int digits) {
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A field is exactly three characters, a brace pair around one letter, and the bounds test
        // keeps the look-ahead inside the pattern. Any other brace is ordinary text.
        const bool field = pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}';
        const long double* value = nullptr;
        if (field) {
            switch (pattern[i + 1]) {
                case 'a':
                    value = &r.a;
                    break;
                case 'b':
                    value = &r.b;
                    break;
                case 'm':
                    value = &r.m;
                    break;
                case 'n':
                    value = &r.n;
                    break;
                default:
                    break;
            }
        }
        // An unknown letter between braces also lands here, so its opening brace is copied and the
        // rest follows character by character.
        if (value == nullptr) {
            text += pattern[i];
            continue;
        }
        text += platform::NumberText(*value, '.', digits);
        // Skips the letter and the closing brace, while the loop's own step covers the opening
        // one. In "beta({a}, {b})" the scan resumes at the comma after the first field.
        i += 2;
    }
    return text;
}

// Writes the statement with its comments either as one line or as several. The two layouts order
// the comments differently, but both give the verdict only when the outcome is not a plain fit.
std::string Code(const FitResult& r, const FormatInfo& info, int digits, bool oneLine) {
    const std::string mark(info.commentMark);
    // A solved outcome is not enough: a parameter that is infinite or not a number would put a
    // word into the model where a numeric literal belongs.
    const bool writable = HasSolution(r.outcome) && std::isfinite(r.a) && std::isfinite(r.b) &&
                          std::isfinite(r.m) && std::isfinite(r.n);
    if (!writable) {
        // Nothing to put in a model: the verdict alone, as a comment.
        std::string line = mark + " " + CommentVerdict(r);
        // Tells this case apart from a failed solve, whose verdict already explains why there is
        // no prior.
        if (HasSolution(r.outcome)) line += " (a and b are not finite numbers)";
        return line + "\n";
    }
    const std::string statement = Filled(info.statement, r, digits);
    // An empty template stays empty after filling, and the tests below use that to tell formats
    // with a second parameterization from those without.
    const std::string alternative = Filled(info.alternative, r, digits);
    std::vector<std::string> comments;
    if (!alternative.empty()) comments.push_back(alternative);
    if (r.outcome != Outcome::Fit) comments.push_back(CommentVerdict(r));
    if (oneLine) {
        // The statement has to lead the line, because everything behind the comment mark is
        // ignored by the language.
        std::string line = statement;
        for (std::size_t i = 0; i < comments.size(); ++i) {
            // Only the first comment needs the mark, since it covers the rest of the line. An
            // approximate Stan result reads: statement, two spaces, //, the beta_proportion form,
            // a space, the verdict.
            line += i == 0 ? "  " + mark + " " : " ";
            line += comments[i];
        }
        return line + "\n";
    }
    // The verdict comes first, so it is read before the prior is used.
    std::string text;
    if (r.outcome != Outcome::Fit) text += mark + " " + CommentVerdict(r) + "\n";
    text += statement + "\n";
    if (!alternative.empty()) text += mark + " " + alternative + "\n";
    return text;
}

// The verdict line is always there; the four parameter lines come before it only when the outcome
// has a solution.
std::string PlainText(const FitResult& r, int digits) {
    std::string text;
    if (HasSolution(r.outcome)) {
        text += "a = " + platform::NumberText(r.a, '.', digits) + "\n";
        text += "b = " + platform::NumberText(r.b, '.', digits) + "\n";
        text += "m = " + platform::NumberText(r.m, '.', digits) + " (the mean, a / (a + b))\n";
        text += "n = " + platform::NumberText(r.n, '.', digits) + " (the total, a + b)\n";
    }
    // The verdict as one line: whoever reads the copy wraps it to the width
    // they have.
    return text + Verdict(r) + "\n";
}

// The common path of FormatFit and FormatFitLine. oneLine reaches model code only, because JSON is
// one line anyway and plain text keeps its lines.
std::string Write(const FitResult& result, Format format, int digits, bool oneLine) {
    // Requests outside the supported range are moved to its nearest end and not refused. JSON
    // takes no digit count, so this does not affect it.
    digits = std::clamp(digits, platform::kFewestDigits, platform::kMostDigits);
    const FormatInfo& info = Info(format);
    if (info.code) return Code(result, info, digits, oneLine);
    // The default kind leaves caseText null, which is fine because judgements is false and the
    // pointer is never followed.
    if (format == Format::Json) return Json(result, {}, JsonKind{});
    return PlainText(result, digits);
}

}  // namespace

std::string EscapeControls(std::string_view text, InvalidUtf8 invalid) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // A run of printable ASCII, the most of any text, is copied whole.
        std::size_t plain = i;
        while (plain < text.size() && text[plain] >= 0x20 && text[plain] < 0x7f) ++plain;
        if (plain > i) {
            out.append(text, i, plain - i);
            i = plain;
            continue;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = Utf8Length(text, i);
        // With Keep, a bad byte is treated as a sequence of length one and falls through to the
        // copying branch. A lone 0xE9 therefore stays as it is with Keep and becomes \xE9 with
        // Escape.
        if (length == 0 && invalid == InvalidUtf8::Keep) length = 1;
        if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (length == 0 || c < 0x20 || c == 0x7f) {
            // Backslash, x, two hex digits and the terminating zero.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out.append(text, i, length);
            i += length;
            continue;
        }
        ++i;
    }
    return out;
}

// The span views the constant table, so callers may hold on to it.
std::span<const FormatInfo> Formats() {
    return kFormats;
}

// The match is exact and case-sensitive: "r" finds R, but the menu label "R" does not.
std::optional<Format> FormatNamed(std::string_view name) {
    for (const FormatInfo& info : kFormats) {
        if (info.name == name) return info.format;
    }
    return std::nullopt;
}

bool IsCode(Format format) {
    return Info(format).code;
}

std::string FormatFit(const FitResult& result, Format format, int digits) {
    return Write(result, format, digits, false);
}

std::string FormatFitLine(const FitResult& result, Format format, int digits) {
    return Write(result, format, digits, true);
}

std::string FormatJsonGiven(const FitResult& result, std::span<const std::string> given,
                            bool statementsRead) {
    // judgements keeps its default of false, so the object has "peaks" and no judgement members.
    return Json(result, given, JsonKind{.withGiven = true, .statementsRead = statementsRead});
}

std::string FormatJudgementJson(const FitResult& result, std::span<const std::string> given,
                                const std::optional<std::string>& caseText) {
    // The pointer to caseText is used only until Json returns, so the caller's object is certain
    // to be alive. An empty optional is allowed and gives a null "case".
    return Json(
        result, given,
        JsonKind{
            .withGiven = true, .statementsRead = false, .judgements = true, .caseText = &caseText});
}

// The set has no typed words of its own, so they are recovered by splitting its canonical text at
// spaces.
std::string FormatJudgementSetJson(const JudgementSet& set, const FitResult& result) {
    const std::string text = JudgementText(set);
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < text.size()) {
        // Without another space, find returns npos, and min turns that into the end of the text so
        // that the last word is kept.
        const std::size_t end = std::min(text.find(' ', start), text.size());
        // Two spaces in a row give an empty stretch, which is dropped. For "a  b" the ends are 1,
        // 2 and 4, the words are a and b, and start then becomes 5 and ends the loop.
        if (end > start) words.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    // text is converted to a temporary optional that lives until this full expression ends, long
    // enough for the pointer FormatJudgementJson takes to it.
    return FormatJudgementJson(result, words, text);
}

}  // namespace fit
