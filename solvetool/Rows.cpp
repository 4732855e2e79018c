/*
 * Renders solved cases as text in the chosen format: tab-separated rows, CSV, or one of the fit's
 * export formats. Plain cases, judgements and sessions follow the same plan: a preamble function
 * gives the tables' header, and a case function, called per row, branches first on table or fit
 * format. For tables, helpers build a list of unescaped columns and the line writers then escape
 * or quote them, so a text is encoded only once. Session rows are judgement rows with extra
 * columns, members or a label in front. The functions return strings and leave the writing to the
 * caller.
 */
#include "solvetool/Rows.h"

#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Errors.h"
#include "platform/NumberText.h"
#include "session/Session.h"

namespace solvetool {

namespace {

// The first four names belong to the row's typed fields, the other nine to ResultColumns in the
// same order. Header and rows are built separately, so a column moved in one has to move in the
// other.
constexpr std::string_view kColumns[] = {"LQ", "LX",     "UQ",     "UX",     "mean",   "total", "a",
                                         "b",  "brack1", "brack2", "brack3", "status", "note"};

// The columns of a row after the four fields, as the tsv row writes them.
std::vector<std::string> ResultColumns(const fit::FitResult& r, int digits) {
    std::vector<std::string> columns;
    if (!fit::HasSolution(r.outcome)) {
        // Seven empty strings stand in for the four numbers and three peaks, so status and note
        // keep their places in a row without a solution.
        columns.resize(7);
    } else {
        // The order here is m, n, a, b, whereas JudgementColumns writes a, b, m, n; each follows
        // its own header.
        for (const long double v : {r.m, r.n, r.a, r.b}) {
            columns.push_back(platform::FormatGeneral(v, digits, '.'));
        }
        for (const int peak : {r.brack1, r.brack2, r.brack3}) {
            columns.push_back(platform::IntToText(peak));
        }
    }
    columns.emplace_back(fit::OutcomeName(r.outcome));
    columns.push_back(r.note);
    return columns;
}

// A text kept as given apart from bytes that are not UTF-8, which appear as
// \xHH. Control characters stay (quoting keeps them inside the field); they
// never sit inside a multi-byte sequence, so the text between them is
// escaped on its own.
std::string ValidUtf8(std::string_view text) {
    std::string out;
    std::size_t start = 0;
    // The index runs one past the last byte so that the final stretch is appended by the same code
    // as the others. For "a", tab, "b", the turn at 1 appends "a" and the tab, and the turn at 3
    // appends "b".
    for (std::size_t i = 0; i <= text.size(); ++i) {
        // The cast matters where char is signed: a byte of 0x80 or above would compare as
        // negative, pass for a control character and split a UTF-8 sequence.
        if (i < text.size() && static_cast<unsigned char>(text[i]) >= 0x20 && text[i] != 0x7f) {
            continue;
        }
        out += fit::EscapeControls(text.substr(start, i - start), fit::InvalidUtf8::Escape);
        if (i < text.size()) out += text[i];
        start = i + 1;
    }
    return out;
}

bool ReadsAsNumber(std::string_view text) {
    try {
        // Only whether the reading throws is of interest, so the value is dropped. An exception
        // other than ConvertError passes on to the caller.
        platform::ReadExtended(text, '.');
        return true;
    } catch (const platform::ConvertError&) {
        return false;
    }
}

constexpr std::string_view kJudgementColumns[] = {"judgements", "a",      "b",     "m",   "n",
                                                  "method",     "status", "worst", "note"};

// Every column of a judgement row, as the tsv row writes them before escaping.
std::vector<std::string> JudgementColumns(const JudgementRow& row, int digits) {
    const fit::FitResult& r = row.result;
    std::vector<std::string> columns{row.Echo()};
    const bool solved = fit::HasSolution(r.outcome);
    for (const long double v : {r.a, r.b, r.m, r.n}) {
        // An empty string holds the place of each missing number, so the row has nine columns with
        // or without a solution.
        columns.push_back(solved ? platform::FormatGeneral(v, digits, '.') : "");
    }
    columns.push_back(solved ? r.method : "");
    columns.emplace_back(fit::OutcomeName(r.outcome));
    columns.push_back(solved ? platform::FormatGeneral(fit::WorstMiss(r), digits, '.') : "");
    columns.push_back(r.note);
    return columns;
}

std::string TsvLine(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += '\t';
        line += EscapeField(fields[i]);
    }
    return line + '\n';
}

std::string CsvLine(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += ',';
        // The order matters. SpreadsheetText has to see the field's own first character, which the
        // opening quote from CsvField would hide, and CsvField comes last so that it encloses the
        // finished text: =A1,2 becomes '=A1,2 and then "'=A1,2".
        line += CsvField(ValidUtf8(SpreadsheetText(fields[i])));
    }
    return line + "\r\n";
}

}  // namespace

std::string HeaderLine() {
    std::string line;
    for (const std::string_view column : kColumns) {
        if (!line.empty()) line += '\t';
        line += column;
    }
    return line + '\n';
}

std::string EscapeField(std::string_view text) {
    return fit::EscapeControls(text, fit::InvalidUtf8::Escape);
}

std::string RowLine(const CaseRow& row, int digits) {
    std::string line;
    for (const std::string& field : row.fields) {
        line += EscapeField(field);
        line += '\t';
    }
    for (const std::string& column : ResultColumns(row.result, digits)) {
        line += EscapeField(column);
        line += '\t';
    }
    // Each column was followed by a tab, so the last one is turned into the line break.
    // ResultColumns gives nine columns in either case, so the line is not empty here.
    line.back() = '\n';
    return line;
}

std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (const char c : text) {
        // Doubles a quote inside the field: a"b is written as "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

std::string SpreadsheetText(std::string_view text) {
    constexpr std::string_view kFormulaStarts = "=+-@\t\r";
    // The empty test must come first, because front() is undefined on an empty view. The number
    // test leaves "-0.1" as it is, while "-x" becomes "'-x".
    if (text.empty() || kFormulaStarts.find(text.front()) == std::string_view::npos ||
        ReadsAsNumber(text)) {
        return std::string(text);
    }
    return "'" + std::string(text);
}

std::string CsvHeaderLine() {
    return CsvLine(std::vector<std::string>(std::begin(kColumns), std::end(kColumns)));
}

std::string CsvRowLine(const CaseRow& row, int digits) {
    std::vector<std::string> fields(row.fields.begin(), row.fields.end());
    // The temporary vector lives until the loop ends, so its strings can be moved out instead of
    // copied.
    for (std::string& column : ResultColumns(row.result, digits)) {
        fields.push_back(std::move(column));
    }
    return CsvLine(fields);
}

std::optional<OutputFormat> OutputFormatNamed(std::string_view name) {
    // The table names are matched before the fit is asked, so they win over a fit format of the
    // same name.
    if (name == "tsv") return Table::Tsv;
    if (name == "csv") return Table::Csv;
    if (const std::optional<fit::Format> format = fit::FormatNamed(name)) return *format;
    return std::nullopt;
}

std::string OutputFormatNames() {
    std::string names = "tsv, csv";
    for (const fit::FormatInfo& info : fit::Formats()) {
        names += ", ";
        names += info.name;
    }
    return names;
}

std::string Preamble(const OutputFormat& format) {
    // Comparing variants checks which alternative is held as well as its value, so a fit format
    // does not equal a table, whatever its underlying number.
    if (format == OutputFormat(Table::Tsv)) return HeaderLine();
    if (format == OutputFormat(Table::Csv)) return CsvHeaderLine();
    return {};
}

int DefaultDigits(const OutputFormat& format) {
    constexpr int kDisplayDigits = 8;
    return std::holds_alternative<Table>(format) ? kDisplayDigits : fit::kCodeDigits;
}

std::string CaseText(const CaseRow& row, const OutputFormat& format, int digits, bool first) {
    if (const auto* table = std::get_if<Table>(&format)) {
        return *table == Table::Tsv ? RowLine(row, digits) : CsvRowLine(row, digits);
    }
    // A variant that does not hold a Table holds a fit::Format, so this std::get does not throw.
    const fit::Format fitFormat = std::get<fit::Format>(format);
    if (fitFormat == fit::Format::Json) {
        // digits is not passed on, so --digits has no effect on JSON.
        return fit::FormatJsonGiven(row.result, row.fields, row.statementsRead);
    }
    if (fitFormat == fit::Format::Text) {
        std::string text = first ? "" : "\n";
        text += "case:";
        for (const std::string& field : row.fields) text += " " + EscapeField(field);
        return text + "\n" + fit::FormatFit(row.result, fitFormat, digits);
    }
    return fit::FormatFitLine(row.result, fitFormat, digits);
}

}  // namespace solvetool

namespace solvetool {

std::string JudgementHeaderLine() {
    return TsvLine(
        std::vector<std::string>(std::begin(kJudgementColumns), std::end(kJudgementColumns)));
}

std::string JudgementRowLine(const JudgementRow& row, int digits) {
    return TsvLine(JudgementColumns(row, digits));
}

std::string JudgementCsvHeaderLine() {
    return CsvLine(
        std::vector<std::string>(std::begin(kJudgementColumns), std::end(kJudgementColumns)));
}

std::string JudgementCsvRowLine(const JudgementRow& row, int digits) {
    return CsvLine(JudgementColumns(row, digits));
}

std::string JudgementPreamble(const OutputFormat& format) {
    if (format == OutputFormat(Table::Tsv)) return JudgementHeaderLine();
    if (format == OutputFormat(Table::Csv)) return JudgementCsvHeaderLine();
    return {};
}

std::string JudgementCaseText(const JudgementRow& row, const OutputFormat& format, int digits,
                              bool first) {
    if (const auto* table = std::get_if<Table>(&format)) {
        return *table == Table::Tsv ? JudgementRowLine(row, digits)
                                    : JudgementCsvRowLine(row, digits);
    }
    const fit::Format fitFormat = std::get<fit::Format>(format);
    if (fitFormat == fit::Format::Json) {
        return fit::FormatJudgementJson(row.result, row.words, row.canonical);
    }
    if (fitFormat == fit::Format::Text) {
        std::string text = first ? "" : "\n";
        text += "case: " + EscapeField(row.Echo()) + "\n";
        // Left out when there is no solution, as the method column is left empty in the tables.
        if (fit::HasSolution(row.result.outcome)) text += "method: " + row.result.method + "\n";
        return text + fit::FormatFit(row.result, fitFormat, digits);
    }
    return fit::FormatFitLine(row.result, fitFormat, digits);
}

namespace {

constexpr std::string_view kSessionColumns[] = {"prior", "name", "chosen"};

std::vector<std::string> SessionHeader() {
    std::vector<std::string> columns(std::begin(kSessionColumns), std::end(kSessionColumns));
    // Reuses the judgement columns, so a change to them reaches the session tables too;
    // SessionColumns builds its rows in the same way.
    columns.insert(columns.end(), std::begin(kJudgementColumns), std::end(kJudgementColumns));
    return columns;
}

std::vector<std::string> SessionColumns(const SessionRow& row, int digits) {
    std::vector<std::string> columns{std::string(session::PriorChoiceName(row.prior)), row.name,
                                     row.chosen ? "yes" : "no"};
    for (std::string& column : JudgementColumns(row.row, digits)) {
        columns.push_back(std::move(column));
    }
    return columns;
}

// A text as a JSON string; bytes that are not UTF-8 (which a session file
// cannot hold) would become U+FFFD.
std::string JsonText(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string SessionJson(const SessionRow& row) {
    // The session's members are joined to this object as text: its first character is dropped and
    // the rest follows the comma after "chosen". That needs an object that starts with its brace,
    // without blanks before it, and holds at least one member. Its ending is kept unchanged.
    const std::string object =
        fit::FormatJudgementJson(row.row.result, row.row.words, row.row.canonical);
    const bool expert = row.prior == session::PriorChoice::Expert;
    std::string members =
        "{\"prior\":" + JsonText(std::string(session::PriorChoiceName(row.prior)));
    members += ",\"expert\":";
    // Experts are counted from 0 in the row and from 1 in the output, so index 0 is written as 1.
    members += expert ? platform::IntToText(static_cast<std::int32_t>(row.expert + 1)) : "null";
    members += ",\"name\":" + JsonText(row.name);
    members += ",\"chosen\":";
    members += row.chosen ? "true," : "false,";
    // The fit's object without its opening brace follows.
    return members + object.substr(1);
}

std::string CommentMark(fit::Format format) {
    for (const fit::FormatInfo& info : fit::Formats()) {
        if (info.format == format) return std::string(info.commentMark);
    }
    // Used for a format that is not in the fit's list.
    return "#";
}

}  // namespace

std::string SessionPreamble(const OutputFormat& format) {
    if (format == OutputFormat(Table::Tsv)) return TsvLine(SessionHeader());
    if (format == OutputFormat(Table::Csv)) return CsvLine(SessionHeader());
    return {};
}

std::string SessionCaseText(const SessionRow& row, const OutputFormat& format, int digits,
                            bool first) {
    if (const auto* table = std::get_if<Table>(&format)) {
        return *table == Table::Tsv ? TsvLine(SessionColumns(row, digits))
                                    : CsvLine(SessionColumns(row, digits));
    }
    const fit::Format fitFormat = std::get<fit::Format>(format);
    if (fitFormat == fit::Format::Json) return SessionJson(row);
    const fit::FitResult& result = row.row.result;
    if (fitFormat == fit::Format::Text) {
        std::string text = first ? "" : "\n";
        text += SessionRowLabel(row, EscapeField(row.name)) + "\n";
        // A row with nothing to echo gets no "case:" line, rather than one with an empty text.
        if (const std::string echo = row.row.Echo(); !echo.empty()) {
            text += "case: " + EscapeField(echo) + "\n";
        }
        if (fit::HasSolution(result.outcome)) text += "method: " + result.method + "\n";
        return text + fit::FormatFit(result, fitFormat, digits);
    }
    // The label is a comment line of its own ahead of the model code. The name goes through
    // CommentSafe rather than EscapeField, because it must not be able to end the comment and be
    // read as code.
    return CommentMark(fitFormat) + " " + SessionRowLabel(row, fit::CommentSafe(row.name)) + "\n" +
           fit::FormatFitLine(result, fitFormat, digits);
}

}  // namespace solvetool
