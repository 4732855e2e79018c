// Fuzzes vantrel-solve's batch input: the bytes are the whole of standard
// input, read by the tool's line reader and answered line by line as the
// batch loop answers them. Nothing may escape as an exception, the reader
// must hand out exactly one result per input line (an overlong line is one,
// however it ends), and every answer must be one well-formed row: a single
// line with the header's
// columns, a known status, numbers exactly in the rows that are not errors,
// and a note on every error row.

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>

#include "RowColumns.h"
#include "numerics/BetaUnit.h"
#include "platform/Console.h"
#include "platform/Form.h"
#include "solver/ParamUnit.h"
#include "solvetool/Console.h"
#include "solvetool/Input.h"
#include "solvetool/Line.h"
#include "solvetool/Rows.h"

namespace {

using solvetool::LineReader;

constexpr int kDigits = 8;
constexpr std::size_t kFields = 4;

[[noreturn]] void Fail(const char* what, std::string_view row) {
    std::fprintf(stderr, "vantrel-solve row: %s: %.*s\n", what, static_cast<int>(row.size()),
                 row.data());
    std::abort();
}

void CheckRow(const std::string& row) {
    static const std::string kHeader = solvetool::HeaderLine();
    const std::vector<std::string_view> columns = fuzzrows::RowColumns(row, kHeader, Fail);
    const std::size_t count = columns.size();
    const std::string_view status = columns[count - 2];
    const std::string_view note = columns[count - 1];
    const bool error = status == "error";
    if (!error && status != "fit" && status != "approximate" && status != "no-bracket" &&
        status != "iteration-limit") {
        Fail("unknown status", row);
    }
    if (error && note.empty()) Fail("error row without a note", row);
    // mean, total, a, b and the three peaks: empty exactly in an error row.
    for (std::size_t i = kFields; i < count - 2; ++i) {
        if (columns[i].empty() != error) Fail("number columns do not match the status", row);
    }
}

// The tool's diagnostic console writes to standard error; here it writes to
// nowhere, so the fuzzer's own output stays readable.
solvetool::DiagnosticConsole* gConsole = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gConsole = new solvetool::DiagnosticConsole(open("/dev/null", O_WRONLY | O_CLOEXEC));
    platform::SetConsole(gConsole);
    platform::CreateForm(BetaForm);
    platform::CreateForm(ParamForm);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The input as a file, so the reader meets it as it meets a redirected
    // standard input.
    const int fd = memfd_create("cases", MFD_CLOEXEC);
    if (fd < 0) std::abort();
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) std::abort();
        done += static_cast<std::size_t>(n);
    }
    lseek(fd, 0, SEEK_SET);

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t lines =
        static_cast<std::size_t>(std::count(input.begin(), input.end(), '\n')) +
        (input.empty() || input.back() == '\n' ? 0 : 1);

    LineReader reader(fd);
    std::string line;
    std::size_t results = 0;
    for (;;) {
        const LineReader::Result result = reader.Next(line);
        if (result == LineReader::Result::End) break;
        if (result == LineReader::Result::Failed) Fail("reading a file failed", "");
        if (++results > lines) Fail("more results than input lines", "");
        if (result == LineReader::Result::TooLong) {
            CheckRow(solvetool::RowLine(solvetool::ErrorRow({}, "line too long"), kDigits));
            continue;
        }
        if (line.size() > LineReader::kLongestLine) Fail("overlong line handed out", "");
        const std::optional<solvetool::CaseRow> row = solvetool::RowForLine(line);
        if (row) CheckRow(solvetool::RowLine(*row, kDigits));
    }
    if (results != lines) Fail("fewer results than input lines", "");
    close(fd);
    return 0;
}
