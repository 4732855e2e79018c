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
    std::vector<std::string> values;  // LQ LX UQ UX, or none for a batch
    std::string usageError;           // set when the command line is wrong
};

// Arguments starting with "--" are options, and so are "-" and a letter
// ("-h"; any other is an unknown option); "--" ends them. Any other
// argument, "-0.1" included, is a value.
Options ParseOptions(int argc, const char* const* argv);

std::string_view HelpText();

}  // namespace solvetool
