#pragma once
// Runs the vantrel-solve executable as a separate process with given
// arguments, standard input text and environment additions, and splits what
// it wrote into the lines, fields, records and blocks of its formats.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace toolprocess {

struct ToolRun {
    bool exited = false;  // ended normally rather than by a signal
    int exitCode = -1;
    int signal = 0;
    std::string out;  // standard output
    std::string err;  // standard error
};

using Environment = std::vector<std::pair<std::string, std::string>>;

// Standard output and standard error are captured.
ToolRun RunTool(const std::vector<std::string>& args, const std::string& input = "",
                const Environment& environment = {});

// Standard output is a pipe whose reader has gone away.
ToolRun RunToolWithoutReader(const std::string& input);

// What a run whose output is read as it comes, and not kept, left behind.
struct StreamedRun {
    bool exited = false;
    int exitCode = -1;
    std::size_t outputLines = 0;
    std::size_t outputBytes = 0;
    std::string lastLine;    // the output's last line, without its line break
    long peakKilobytes = 0;  // the tool's largest resident set, seen while it wrote
};

// Runs the tool on `input` with standard output read through a pipe as it
// is written, counted and dropped, so that an output far larger than the
// test wants to hold can be streamed; standard error is dropped too.
StreamedRun StreamThroughTool(const std::vector<std::string>& args, const std::string& input);

// Writes case lines to a running tool and waits (up to timeoutMs) for the
// header and an answer to each (`answers` lines) to come back before its
// input is closed; returns what had arrived by then. The tool's exit code
// goes to exitCode. `option`, when not empty, is given as the tool's one
// argument.
std::string AnswerBeforeEndOfInput(const std::string& lines, int timeoutMs, int& exitCode,
                                   const std::string& option = "", int answers = 1);

// Lines of a text, without their line breaks.
std::vector<std::string> Lines(const std::string& text);

// Tab-separated fields of one line.
std::vector<std::string> Fields(const std::string& line);

// RFC 4180 records: quoted fields may hold commas, quotes (doubled) and line
// breaks; every record ends with CR LF. Fails the test on anything else.
std::vector<std::vector<std::string>> CsvRecords(const std::string& text);

// The blocks of the text format: runs of lines between blank lines.
std::vector<std::vector<std::string>> Blocks(const std::string& out);

}  // namespace toolprocess
