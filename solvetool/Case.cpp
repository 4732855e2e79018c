#include "solvetool/Case.h"

#include <optional>
#include <variant>

#include "platform/Errors.h"
#include "platform/NumberText.h"

namespace solvetool {
namespace {

// A percentage reads as the calculator's percentage boxes read it, but here
// only 1 to 99 is accepted rather than silently replaced.
std::optional<std::string> ReadPercent(std::string_view name, const std::string& text, int& out) {
    const std::optional<std::int32_t> value = platform::TextToInt32(text);
    if (!value || *value < platform::kLowestPercent || *value > platform::kHighestPercent) {
        return std::string(name) + ": '" + text + "' is not a whole percentage from 1 to 99";
    }
    out = *value;
    return std::nullopt;
}

std::optional<std::string> ReadX(std::string_view name, const std::string& text, long double& out) {
    try {
        out = platform::ReadExtended(text, '.');
    } catch (const platform::ConvertError& e) {
        return std::string(name) + ": " + e.what();
    }
    if (!(out >= 0.0L && out <= 1.0L)) {
        return std::string(name) + ": '" + text + "' is outside [0, 1]";
    }
    return std::nullopt;
}

// The inputs, or every problem found in them joined into one note.
std::variant<fit::Statements, std::string> ReadInputs(const CaseFields& fields) {
    fit::Statements inputs;
    const std::optional<std::string> problems[] = {
        ReadPercent(kFieldNames[0], fields[0], inputs.lower.percent),
        ReadX(kFieldNames[1], fields[1], inputs.lower.x),
        ReadPercent(kFieldNames[2], fields[2], inputs.upper.percent),
        ReadX(kFieldNames[3], fields[3], inputs.upper.x),
    };
    std::string note;
    for (const auto& problem : problems) {
        if (!problem) continue;
        if (!note.empty()) note += "; ";
        note += *problem;
    }
    if (!note.empty()) return note;
    inputs.lower.xText = platform::TrimSpaces(fields[1]);
    inputs.upper.xText = platform::TrimSpaces(fields[3]);
    return inputs;
}

}  // namespace

CaseRow ErrorRow(const CaseFields& fields, std::string note) {
    return CaseRow{fields, fit::ErrorResult({}, std::move(note)), false};
}

CaseRow SolveCase(const CaseFields& fields) {
    auto inputs = ReadInputs(fields);
    if (auto* problems = std::get_if<std::string>(&inputs)) return ErrorRow(fields, *problems);
    return CaseRow{fields, fit::SolveStatements(std::move(std::get<fit::Statements>(inputs))),
                   true};
}

}  // namespace solvetool
