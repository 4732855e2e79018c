// SPDX-License-Identifier: GPL-3.0-or-later
#include "fit/FitFormats.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "fit/FitText.h"
#include "platform/NumberText.h"

namespace fit {
namespace {

constexpr std::array<FormatInfo, 8> kFormats = {{
    {Format::Text, "text", "Plain text"},
    {Format::R, "r", "R"},
    {Format::Stan, "stan", "Stan"},
    {Format::Jags, "jags", "JAGS / BUGS"},
    {Format::PyMC, "pymc", "PyMC"},
    {Format::SciPy, "scipy", "SciPy"},
    {Format::PreliZ, "preliz", "PreliZ"},
    {Format::Json, "json", "JSON"},
}};

constexpr int kFewestDigits = 1;
constexpr int kMostDigits = 21;

// The length of the well-formed UTF-8 sequence starting at text[i], or 0
// when the byte there starts none (a stray continuation byte, an overlong
// form, a surrogate, a code point above U+10FFFF or a cut-off sequence).
std::size_t Utf8Length(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char first = byte(i);
    if (first < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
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
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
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
            out.append(text, i, length);
            i += length;
            continue;
        }
        ++i;
    }
    out += '"';
    return out;
}

// The shortest decimal that reads back as the same double; null for a value
// JSON cannot hold (infinities, NaN, an extended value beyond double range).
std::string JsonNumber(double v) {
    if (!std::isfinite(v)) return "null";
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    if (ec != std::errc()) return "null";
    return std::string(text, end);
}

std::string JsonNumber(long double v) {
    return JsonNumber(static_cast<double>(v));
}

std::string JsonNumber(std::optional<double> v) {
    return v ? JsonNumber(*v) : "null";
}

// Members written in order, with commas between them.
class JsonObject {
  public:
    JsonObject& Add(std::string_view key, const std::string& value) {
        text_ += text_.size() == 1 ? "" : ",";
        text_ += JsonString(key);
        text_ += ':';
        text_ += value;
        return *this;
    }
    std::string Close() { return text_ + "}"; }

  private:
    std::string text_ = "{";
};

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
        .Add("lowerX", JsonNumber(s.lower.x))
        .Add("upperPercent", platform::IntToText(s.upper.percent))
        .Add("upperX", JsonNumber(s.upper.x))
        .Close();
}

std::string FittedJson(const std::optional<FittedNumbers>& fitted) {
    if (!fitted) return "null";
    const FittedNumbers& f = *fitted;
    return JsonObject()
        .Add("lowerPercent", JsonNumber(f.lowerPercent))
        .Add("upperPercent", JsonNumber(f.upperPercent))
        .Add("lowerQuantile", JsonNumber(f.lowerQuantile))
        .Add("upperQuantile", JsonNumber(f.upperQuantile))
        .Add("mean", JsonNumber(f.mean))
        .Add("sd", JsonNumber(f.sd))
        .Add("mode", JsonNumber(f.mode))
        .Add("median", JsonNumber(f.median))
        .Add("quantile05", JsonNumber(f.quantile05))
        .Add("quantile95", JsonNumber(f.quantile95))
        .Close();
}

std::string RangeJson(const SensitivityRange& range) {
    return JsonObject()
        .Add("low", JsonNumber(range.low))
        .Add("high", JsonNumber(range.high))
        .Close();
}

std::string SensitivityJson(const std::optional<Sensitivity>& sensitivity) {
    if (!sensitivity) return "null";
    std::string entries = "[";
    for (const JudgementSensitivity& j : sensitivity->judgements) {
        entries += entries.size() == 1 ? "" : ",";
        entries += JsonObject()
                       .Add("index", platform::IntToText(static_cast<std::int32_t>(j.index)))
                       .Add("name", JsonString(j.name))
                       .Add("a", RangeJson(j.a))
                       .Add("b", RangeJson(j.b))
                       .Add("m", RangeJson(j.m))
                       .Add("n", RangeJson(j.n))
                       .Add("moves", platform::IntToText(j.moves))
                       .Add("spread", JsonNumber(j.spread))
                       .Close();
    }
    const bool hasMost = sensitivity->most && *sensitivity->most < sensitivity->judgements.size();
    return JsonObject()
        .Add("judgements", entries + "]")
        .Add("most", hasMost ? platform::IntToText(static_cast<std::int32_t>(
                                   sensitivity->judgements[*sensitivity->most].index))
                             : "null")
        .Close();
}

// The members a judgement case adds after today's.
void AddJudgementMembers(JsonObject& json, const FitResult& r,
                         const std::optional<std::string>& caseText) {
    const bool solved = HasSolution(r.outcome);
    json.Add("case", caseText ? JsonString(*caseText) : "null");
    json.Add("method", solved ? JsonString(r.method) : "null");
    json.Add("worst", solved ? JsonNumber(WorstMiss(r)) : "null");
    std::string judgements = "[";
    for (const JudgementResult& j : r.judgements) {
        judgements += judgements.size() == 1 ? "" : ",";
        judgements += JsonObject()
                          .Add("index", platform::IntToText(static_cast<std::int32_t>(j.index)))
                          .Add("kind", JsonString(JudgementKindName(j.kind)))
                          .Add("asked", JsonNumber(j.asked))
                          .Add("fitted", JsonNumber(j.fitted))
                          .Add("miss", JsonNumber(j.miss))
                          .Add("met", j.met ? "true" : "false")
                          .Close();
    }
    json.Add("judgements", judgements + "]");
    std::string alternatives = "[";
    for (const Alternative& alt : r.alternatives) {
        alternatives += alternatives.size() == 1 ? "" : ",";
        alternatives += JsonObject()
                            .Add("a", JsonNumber(alt.a))
                            .Add("b", JsonNumber(alt.b))
                            .Add("m", JsonNumber(alt.m))
                            .Add("n", JsonNumber(alt.n))
                            .Close();
    }
    json.Add("alternatives", alternatives + "]");
    json.Add("sensitivity", SensitivityJson(r.sensitivity));
}

// Which object Json writes: the calculator's case (with or without the texts
// as typed) or a case of judgements.
struct JsonKind {
    bool withGiven = false;
    bool statementsRead = true;
    bool judgements = false;
    const std::optional<std::string>* caseText = nullptr;
};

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
    const bool solved = HasSolution(r.outcome);
    json.Add("m", solved ? JsonNumber(r.m) : "null");
    json.Add("n", solved ? JsonNumber(r.n) : "null");
    json.Add("a", solved ? JsonNumber(r.a) : "null");
    json.Add("b", solved ? JsonNumber(r.b) : "null");
    json.Add("peaks", solved && !kind.judgements ? JsonObject()
                                                       .Add("brack1", platform::IntToText(r.brack1))
                                                       .Add("brack2", platform::IntToText(r.brack2))
                                                       .Add("brack3", platform::IntToText(r.brack3))
                                                       .Close()
                                                 : "null");
    json.Add("fitted", FittedJson(r.fitted));
    if (kind.judgements) AddJudgementMembers(json, r, *kind.caseText);
    return json.Close() + "\n";
}

// A number in model code: the display format's rounding with "." and an
// exponent written as 1.5E-7 (no "+", no leading zeros), which R, Stan,
// JAGS and Python all read as a real literal.
std::string CodeNumber(long double v, int digits) {
    return platform::FormatGeneral(v, digits, '.');
}

std::string_view CommentMark(Format format) {
    return format == Format::Stan ? "//" : "#";
}

std::string Verdict(const FitResult& r) {
    return std::string(OutcomeName(r.outcome)) + ": " + OneLine(r.note);
}

// The prior statement itself.
std::string Statement(const FitResult& r, Format format, int digits) {
    const std::string a = CodeNumber(r.a, digits);
    const std::string b = CodeNumber(r.b, digits);
    switch (format) {
        case Format::R:
            // A function of x, so the line runs as it stands and names the prior.
            return "prior <- function(x) dbeta(x, shape1 = " + a + ", shape2 = " + b + ")";
        case Format::Stan:
            return "theta ~ beta(" + a + ", " + b + ");";
        case Format::Jags:
            return "theta ~ dbeta(" + a + ", " + b + ")";
        case Format::PyMC:
            return "pm.Beta(\"theta\", alpha=" + a + ", beta=" + b + ")";
        case Format::SciPy:
            return "scipy.stats.beta(" + a + ", " + b + ")";
        case Format::PreliZ:
            return "pz.Beta(alpha=" + a + ", beta=" + b + ")";
        case Format::Text:
        case Format::Json:
            break;
    }
    return {};
}

// Stan's other parameterization of the same prior, by its mean and total.
std::string StanProportion(const FitResult& r, int digits) {
    return "theta ~ beta_proportion(" + CodeNumber(r.m, digits) + ", " + CodeNumber(r.n, digits) +
           ");";
}

std::string Code(const FitResult& r, Format format, int digits, bool oneLine) {
    const std::string mark(CommentMark(format));
    const bool writable = HasSolution(r.outcome) && std::isfinite(r.a) && std::isfinite(r.b) &&
                          std::isfinite(r.m) && std::isfinite(r.n);
    if (!writable) {
        // Nothing to put in a model: the verdict alone, as a comment.
        std::string line = mark + " " + Verdict(r);
        if (HasSolution(r.outcome)) line += " (a and b are not finite numbers)";
        return line + "\n";
    }
    const std::string statement = Statement(r, format, digits);
    std::vector<std::string> comments;
    if (format == Format::Stan) comments.push_back(StanProportion(r, digits));
    if (r.outcome != Outcome::Fit) comments.push_back(Verdict(r));
    if (oneLine) {
        std::string line = statement;
        for (std::size_t i = 0; i < comments.size(); ++i) {
            line += i == 0 ? "  " + mark + " " : " ";
            line += comments[i];
        }
        return line + "\n";
    }
    // The verdict comes first, so it is read before the prior is used.
    std::string text;
    if (r.outcome != Outcome::Fit) text += mark + " " + Verdict(r) + "\n";
    text += statement + "\n";
    if (format == Format::Stan) text += mark + " " + StanProportion(r, digits) + "\n";
    return text;
}

std::string PlainText(const FitResult& r, int digits) {
    std::string text;
    if (HasSolution(r.outcome)) {
        text += "a = " + platform::FormatGeneral(r.a, digits, '.') + "\n";
        text += "b = " + platform::FormatGeneral(r.b, digits, '.') + "\n";
        text += "m = " + platform::FormatGeneral(r.m, digits, '.') + " (the mean, a / (a + b))\n";
        text += "n = " + platform::FormatGeneral(r.n, digits, '.') + " (the total, a + b)\n";
    }
    return text + Wrap(Verdict(r), kReadableWidth) + "\n";
}

std::string Write(const FitResult& result, Format format, int digits, bool oneLine) {
    digits = std::clamp(digits, kFewestDigits, kMostDigits);
    switch (format) {
        case Format::Text:
            return PlainText(result, digits);
        case Format::Json:
            return Json(result, {}, JsonKind{});
        case Format::R:
        case Format::Stan:
        case Format::Jags:
        case Format::PyMC:
        case Format::SciPy:
        case Format::PreliZ:
            break;
    }
    return Code(result, format, digits, oneLine);
}

}  // namespace

std::string EscapeControls(std::string_view text, InvalidUtf8 invalid) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = Utf8Length(text, i);
        if (length == 0 && invalid == InvalidUtf8::Keep) length = 1;
        if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (length == 0 || c < 0x20 || c == 0x7f) {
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

std::span<const FormatInfo> Formats() {
    return kFormats;
}

std::optional<Format> FormatNamed(std::string_view name) {
    for (const FormatInfo& info : kFormats) {
        if (info.name == name) return info.format;
    }
    return std::nullopt;
}

bool IsCode(Format format) {
    return format != Format::Text && format != Format::Json;
}

std::string FormatFit(const FitResult& result, Format format, int digits) {
    return Write(result, format, digits, false);
}

std::string FormatFitLine(const FitResult& result, Format format, int digits) {
    return Write(result, format, digits, true);
}

std::string FormatJsonGiven(const FitResult& result, std::span<const std::string> given,
                            bool statementsRead) {
    return Json(result, given, JsonKind{.withGiven = true, .statementsRead = statementsRead});
}

std::string FormatJudgementJson(const FitResult& result, std::span<const std::string> given,
                                const std::optional<std::string>& caseText) {
    return Json(
        result, given,
        JsonKind{
            .withGiven = true, .statementsRead = false, .judgements = true, .caseText = &caseText});
}

}  // namespace fit
