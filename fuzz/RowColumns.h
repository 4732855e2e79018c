#pragma once
// The shape every row the tool writes must have, for the fuzz targets that
// check its rows: a single line ending in its line break, with as many
// tab-separated columns as its header.

#include <cstddef>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace fuzzrows {

// Reports a broken row (what is wrong, and the row) and ends the run.
using FailFunction = void (*)(const char* what, std::string_view row);

// The tab-separated columns of one line, empty ones included.
inline std::vector<std::string_view> Columns(std::string_view line) {
    std::vector<std::string_view> columns;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        columns.push_back(line.substr(start, tab - start));
        if (tab == std::string_view::npos) return columns;
        start = tab + 1;
    }
}

// The columns of `row` once it is one line, ending in its line break, with
// the columns of `header` (itself a line with its break); otherwise `fail`.
inline std::vector<std::string_view> RowColumns(std::string_view row, std::string_view header,
                                                FailFunction fail) {
    // A fail function ends the run; should one return, the run ends here.
    const auto broken = [&](const char* what) {
        fail(what, row);
        std::abort();
    };
    if (row.empty() || row.back() != '\n') broken("no line break at the end");
    const std::string_view body = row.substr(0, row.size() - 1);
    if (body.find('\n') != std::string_view::npos) broken("more than one line");
    std::vector<std::string_view> columns = Columns(body);
    if (header.empty() || columns.size() != Columns(header.substr(0, header.size() - 1)).size()) {
        broken("wrong number of columns");
    }
    return columns;
}

}  // namespace fuzzrows
