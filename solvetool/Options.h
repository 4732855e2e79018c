#pragma once
// The command line of vantrel-solve.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "solvetool/Rows.h"

namespace solvetool {

struct Options {
    bool help = false;
    bool version = false;  // print the version line and stop
    // --strict: a row whose prior does not meet the statements (approximate,
    // no-bracket, iteration-limit) fails the run.
    bool strict = false;
    // Significant digits of the numbers written; the format's own default
    // unless --digits is given.
    std::optional<int> digits;
    OutputFormat format = Table::Tsv;
    // --judgements: cases are sets of judgements in the line grammar of
    // fit/Judgement.h, answered by the general fitter.
    bool judgements = false;
    // --session FILE: the experts and pooled priors of a session file ("-"
    // for standard input) instead of cases.
    std::optional<std::string> session;
    // LQ LX UQ UX (with --judgements: the words of one case), or none for a
    // batch.
    std::vector<std::string> values;
    std::string usageError;  // set when the command line is wrong
};

// Arguments starting with "--" are options, and so are "-" and a letter
// ("-h"; any other is an unknown option); "--" ends them. Any other
// argument, "-0.1" included, is a value.
Options ParseOptions(int argc, const char* const* argv);

std::string_view HelpText();

}  // namespace solvetool
