#include "WorkedExamples.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace worked {

namespace {

fit::Statements In(int lowerQ, long double lowerX, const char* lowerText, int upperQ,
                   long double upperX, const char* upperText) {
    return {{lowerQ, lowerX, lowerText}, {upperQ, upperX, upperText}};
}

}  // namespace

const std::vector<Example>& Examples() {
    // Totals evaluated = totals tried while doubling, plus one for the first
    // bisection point and one per Brack3 iteration.
    static const std::vector<Example> examples = {
        {"MetAtFirstTotal",
         In(5, 0.15L, "0.15", 15, 0.75L, "0.75"),
         "fit",
         "0.88611364",
         "0.53955078",
         23,
         25,
         12,
         0.53955078125L,
         1 + 1 + 12,
         {}},
        {"BisectFrom32",
         In(5, 0.2L, "0.2", 95, 0.6L, "0.6"),
         "fit",
         "0.39160547",
         "15.15625",
         64,
         25,
         10,
         15.15625L,
         5 + 1 + 10,
         {}},
        {"BisectFrom64",
         In(10, 0.1L, "0.1", 90, 0.3L, "0.3"),
         "fit",
         "0.19437005",
         "24.625",
         53,
         26,
         9,
         24.625L,
         6 + 1 + 9,
         {}},
        {"BisectFrom8",
         In(50, 0.5L, "0.5", 95, 0.9L, "0.9"),
         "fit",
         "0.49993986",
         "3.0625",
         26,
         24,
         7,
         3.0625L,
         3 + 1 + 7,
         {}},
        {"NeverMetSkipsBisection",
         In(5, 0.5L, "0.5", 95, 0.5001L, "0.5001"),
         "no-bracket",
         "0.49782836",
         "262144",
         81,
         31,
         0,
         262144,
         18,
         {}},
        {"MetAt65536SkipsBisection",
         In(5, 0.492L, "0.492", 95, 0.5001L, "0.5001"),
         "no-bracket",
         "0.49688742",
         "131072",
         81,
         29,
         0,
         131072,
         17,
         {}},
        {"ReverseOrderSkipsBisection",
         In(50, 0.9L, "0.9", 95, 0.5L, "0.5"),
         "no-bracket",
         "0.49772836",
         "262144",
         33,
         31,
         0,
         262144,
         18,
         {}},
        {"QuantileBelowSmallestMidpoint",
         In(1, 0.01L, "0.01", 99, 0.05L, "0.05"),
         "fit",
         "0.025893047",
         "336",
         1001,
         27,
         6,
         336,
         {},
         {}},
        {"TargetInBranchGap",
         In(5, 0.01L, "0.01", 50, 0.5L, "0.5"),
         "fit",
         "0.5",
         "1.125",
         27,
         1001,
         5,
         1.125L,
         {},
         {}},
        {"SameXDifferentPercentages",
         In(5, 0.3L, "0.3", 15, 0.3L, "0.3"),
         "no-bracket",
         "0.30131344",
         "262144",
         31,
         33,
         0,
         262144,
         {},
         {}},
        // FindMean at n = 1 falls to 2^-1002; FindQuantile's first probe then
        // takes ln Gamma of A = 2^-1002.
        {"UpperXZero",
         In(5, 0.15L, "0.15", 15, 0, "0"),
         "error",
         "",
         "",
         0,
         0,
         0,
         0,
         {},
         Failure{0, 1001, 0.5L, std::ldexp(1.0L, -1002), 1}},
        // FindMean at n = 1 reaches the midpoint 1 on its 64th iteration: B = 0.
        {"UpperXOne",
         In(5, 0.15L, "0.15", 15, 1, "1"),
         "error",
         "",
         "",
         0,
         0,
         0,
         0,
         {},
         Failure{0, 64, 1, 1, 0}},
        // The bisection halves n until FindMean at n = 2^-62 tries the
        // midpoint 0.875, which makes B = 2^-65.
        {"LowerXNegative",
         In(5, -0.1L, "-0.1", 15, 0.75L, "0.75"),
         "error",
         "",
         "",
         0,
         0,
         0,
         0,
         {},
         Failure{63, 2, 0.75L, 0.875L * std::ldexp(1.0L, -62), std::ldexp(1.0L, -65)}},
        {"LowerXZero", In(99, 0, "0", 99, 0.5L, "0.5"), "error", "", "", 0, 0, 0, 0, {}, {}},
    };
    return examples;
}

std::vector<Example> Solved() {
    std::vector<Example> solved;
    for (const Example& e : Examples()) {
        if (!e.Fails()) solved.push_back(e);
    }
    return solved;
}

std::vector<Example> Failing() {
    std::vector<Example> failing;
    for (const Example& e : Examples()) {
        if (e.Fails()) failing.push_back(e);
    }
    return failing;
}

const Example& Named(std::string_view name) {
    for (const Example& e : Examples()) {
        if (name == e.name) return e;
    }
    std::fprintf(stderr, "no worked example named %.*s\n", static_cast<int>(name.size()),
                 name.data());
    std::abort();
}

std::vector<std::string> Inputs(const Example& example) {
    return {std::to_string(example.in.lower.percent), example.in.lower.xText,
            std::to_string(example.in.upper.percent), example.in.upper.xText};
}

std::vector<std::string> ShownResults(const Example& example) {
    if (example.Fails()) return {};
    return {example.shownMean, example.shownTotal, std::to_string(example.brack1Peak),
            std::to_string(example.brack2Peak), std::to_string(example.brack3Peak)};
}

std::string ShownLine(const Example& example) {
    std::string line;
    for (const std::string& field : ShownResults(example)) {
        line += (line.empty() ? "" : " ") + field;
    }
    return line;
}

ShownShape ShapeFromShown(const Example& example) {
    const std::string m = example.shownMean;
    const long double mean = std::strtold(m.c_str(), nullptr);
    const std::size_t point = m.find('.');
    const std::size_t decimals = point == std::string::npos ? 0 : m.size() - point - 1;
    // Half a unit in the last shown digit of m.
    const long double half = 0.5L * std::pow(10.0L, -static_cast<long double>(decimals));
    return {example.total * mean, example.total * (1 - mean), example.total * half};
}

void PrintTo(const Example& example, std::ostream* os) {
    *os << example.name << ": ";
    fit::PrintTo(example.in, os);
}

}  // namespace worked

namespace fit {

void PrintTo(const Statements& statements, std::ostream* os) {
    const auto x = [](const Statement& s) {
        return s.xText.empty() ? std::to_string(static_cast<double>(s.x)) : s.xText;
    };
    *os << statements.lower.percent << " % at " << x(statements.lower) << ", "
        << statements.upper.percent << " % at " << x(statements.upper);
}

}  // namespace fit
