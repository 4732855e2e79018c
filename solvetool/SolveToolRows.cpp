/*
 * Formats cases as tab-separated text whose columns must line up with HeaderLine. RowLine writes
 * the same 13 columns for every outcome and passes free text through EscapeField, so no field can
 * add a column or a line of its own.
 */
#include "solvetool/SolveToolRows.h"

#include <cstdio>

#include "platform/NumberText.h"

namespace solvetool {

std::string HeaderLine() {
    return "LQ\tLX\tUQ\tUX\tmean\ttotal\ta\tb\tbrack1\tbrack2\tbrack3\tstatus\tnote\n";
}

std::string EscapeField(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters; the cast lets UTF-8 text through unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (byte < 0x20 || byte == 0x7f) {
            // Room for a backslash, an x, two digits and the terminator: byte 0x1B becomes \x1B.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

std::string RowLine(const CaseRow& row, int digits) {
    std::string line;
    for (const std::string& field : row.fields) {
        line += EscapeField(field);
        line += '\t';
    }
    const fit::FitResult& r = row.result;
    if (!fit::HasSolution(r.outcome)) {
        // Seven empty columns, four for m, n, a and b and three for the brackets, keep status and
        // note in place.
        line += "\t\t\t\t\t\t\t";
    } else {
        for (const long double v : {r.m, r.n, r.a, r.b}) {
            line += platform::FormatGeneral(v, digits, '.');
            line += '\t';
        }
        for (const int peak : {r.brack1, r.brack2, r.brack3}) {
            line += platform::IntToText(peak);
            line += '\t';
        }
    }
    line += fit::OutcomeName(r.outcome);
    line += '\t';
    line += EscapeField(r.note);
    line += '\n';
    return line;
}

}  // namespace solvetool
