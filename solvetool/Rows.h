#pragma once
// The tool's output: a header line and one tab-separated row per case by
// default; the same table as CSV; or each case in one of the fit's export
// formats.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "fit/FitFormats.h"

#include "solvetool/Case.h"
#include "solvetool/JudgementCase.h"
#include "solvetool/SessionCase.h"

namespace solvetool {

// Column names, tab-separated, with the line break.
std::string HeaderLine();

// m, n, a and b with `digits` significant digits and "." as the separator;
// their columns are empty in an error row. Ends with the line break.
std::string RowLine(const CaseRow& row, int digits);

// A text made safe for one tab-separated field: tabs, line breaks and other
// control characters appear as \t, \n, \r or \xHH, and so do bytes that are
// not UTF-8.
std::string EscapeField(std::string_view text);

// The table as RFC 4180 CSV: the same header and columns, lines ending in
// CR LF, fields holding a comma, a double quote, CR or LF quoted with their
// double quotes doubled. Fields are written as given, except that bytes
// that are not UTF-8 appear as \xHH and a text a spreadsheet would take for
// a formula starts with "'" (SpreadsheetText).
std::string CsvHeaderLine();
std::string CsvRowLine(const CaseRow& row, int digits);
std::string CsvField(std::string_view text);

// A text that does not read as a number and starts with "=", "+", "-", "@",
// a tab or a carriage return, with "'" put before it so that a spreadsheet
// shows it as text instead of running it as a formula; any other text as it
// is.
std::string SpreadsheetText(std::string_view text);

enum class Table { Tsv, Csv };

// What --format chooses: one of the tables, or a fit format.
using OutputFormat = std::variant<Table, fit::Format>;

// The format with that --format name; nullopt for any other text.
std::optional<OutputFormat> OutputFormatNamed(std::string_view name);

// Every --format name, separated by ", ", tsv first.
std::string OutputFormatNames();

// Written once before the first case: the tables' header, else nothing.
std::string Preamble(const OutputFormat& format);

// Significant digits of the numbers when --digits is not given: the
// display format's 8 for the tables, the export formats' own otherwise.
int DefaultDigits(const OutputFormat& format);

// One case in the format, ending with a line break: a table row; one line
// of model code (its comments on the same line; a comment alone for an
// error row); one JSON object with the fields as given; or, for plain text,
// a line naming the case and the text's lines. `first` is false for every
// case after the first (plain text puts a blank line between cases).
std::string CaseText(const CaseRow& row, const OutputFormat& format, int digits, bool first);

// --judgements: the tables' columns are judgements (the case in canonical
// text, or as typed when it did not read), a, b, m, n, method, status, worst
// (the largest miss of a quantile or mass judgement, in percentage points)
// and note; a, b, m, n, method and worst are empty in an error row.
std::string JudgementHeaderLine();
std::string JudgementRowLine(const JudgementRow& row, int digits);
std::string JudgementCsvHeaderLine();
std::string JudgementCsvRowLine(const JudgementRow& row, int digits);

// Preamble and CaseText for a case of judgements. JSON adds the judgement
// members (fit::FormatJudgementJson); the model code formats write the prior
// and its comments as for two statements; plain text names the case and the
// method before the text's lines.
std::string JudgementPreamble(const OutputFormat& format);
std::string JudgementCaseText(const JudgementRow& row, const OutputFormat& format, int digits,
                              bool first);

// --session: the tables put three columns before the judgement columns:
// prior (expert, linear-beta or log-pool, as the session file names the
// choices), name (the expert's name, or what the pooled prior is) and chosen
// (yes for the prior the session chose, else no). JSON adds "prior",
// "expert" (1-based; null for a pooled prior), "name" and "chosen" before
// the judgement members. Plain text and the model code formats put a label
// first ("expert 1: Ingrid Sørensen", "the log pool"), marked
// "(the session's prior)" for the chosen one; in model code it is a comment
// line of its own, its typed text kept to the letters a comment may hold.
std::string SessionPreamble(const OutputFormat& format);
std::string SessionCaseText(const SessionRow& row, const OutputFormat& format, int digits,
                            bool first);

}  // namespace solvetool
