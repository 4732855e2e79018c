#include "solvetool/Case.h"

#include <algorithm>
#include <optional>
#include <variant>
#include <vector>

#include "platform/Errors.h"
#include "platform/NumberText.h"

namespace solvetool {
namespace {

// One problem with a field: the message, and where it repeats the field as
// typed.
struct Problem {
    std::string text;
    std::vector<fit::Echo> echoes;
};

// "NAME: '" + the field + "'" + rest, the field recorded as an echo.
Problem Quoting(std::string_view name, std::string_view typed, std::string_view rest) {
    Problem problem{std::string(name) + ": '", {}};
    fit::AppendEcho(problem.text, problem.echoes, typed);
    problem.text += "'";
    problem.text += rest;
    return problem;
}

// A percentage reads as the calculator's percentage boxes read it, but here
// only 1 to 99 is accepted rather than silently replaced.
std::optional<Problem> ReadPercent(std::string_view name, const std::string& text, int& out) {
    const std::optional<std::int32_t> value = platform::TextToInt32(text);
    if (!value || *value < platform::kLowestPercent || *value > platform::kHighestPercent) {
        return Quoting(name, text, " is not a whole percentage from 1 to 99");
    }
    out = *value;
    return std::nullopt;
}

std::optional<Problem> ReadX(std::string_view name, const std::string& text, long double& out) {
    // The reader's message quotes the text, but a C string ends at a NUL;
    // the text is read with any NUL changed to another byte that does not
    // read either, and the message quotes the text as typed.
    std::string probe = text;
    std::replace(probe.begin(), probe.end(), '\0', '\x01');
    try {
        out = platform::ReadExtended(probe, '.');
    } catch (const platform::ConvertError& e) {
        const std::string_view message = e.what();
        const std::string quoted = "'" + probe + "'";
        if (message.starts_with(quoted)) {
            return Quoting(name, text, message.substr(quoted.size()));
        }
        // A message of another shape: all of it counts as typed text.
        Problem problem{std::string(name) + ": ", {}};
        fit::AppendEcho(problem.text, problem.echoes, message);
        return problem;
    }
    if (!(out >= 0.0L && out <= 1.0L)) return Quoting(name, text, " is outside [0, 1]");
    return std::nullopt;
}

// The inputs, or every problem found in them joined into one error result.
std::variant<fit::Statements, fit::FitResult> ReadInputs(const CaseFields& fields) {
    fit::Statements inputs;
    const std::optional<Problem> problems[] = {
        ReadPercent(kFieldNames[0], fields[0], inputs.lower.percent),
        ReadX(kFieldNames[1], fields[1], inputs.lower.x),
        ReadPercent(kFieldNames[2], fields[2], inputs.upper.percent),
        ReadX(kFieldNames[3], fields[3], inputs.upper.x),
    };
    std::string note;
    std::vector<fit::Echo> echoes;
    for (const auto& problem : problems) {
        if (!problem) continue;
        if (!note.empty()) note += "; ";
        for (fit::Echo echo : problem->echoes) {
            echo.offset += note.size();
            echoes.push_back(echo);
        }
        note += problem->text;
    }
    if (!note.empty()) return fit::ErrorResult({}, std::move(note), std::move(echoes));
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
    if (auto* problems = std::get_if<fit::FitResult>(&inputs)) {
        return CaseRow{fields, std::move(*problems), false};
    }
    return CaseRow{fields, fit::SolveStatements(std::move(std::get<fit::Statements>(inputs))),
                   true};
}

}  // namespace solvetool
