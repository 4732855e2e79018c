#include "ReferenceTable.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace testsupport {

std::vector<std::vector<std::string>> ReadReferenceTable(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line.front() == '#') continue;
        std::vector<std::string> fields;
        std::stringstream ss(line);
        std::string field;
        while (std::getline(ss, field, '\t')) fields.push_back(field);
        rows.push_back(std::move(fields));
    }
    return rows;
}

std::map<std::string, double> ReadReferenceValues(const std::string& path) {
    std::map<std::string, double> values;
    for (const std::vector<std::string>& row : ReadReferenceTable(path)) {
        if (row.size() == 2) values[row[0]] = std::stod(row[1]);
    }
    return values;
}

std::map<std::string, std::vector<std::string>> ReadNamedRows(const std::string& path) {
    std::map<std::string, std::vector<std::string>> rows;
    for (std::vector<std::string>& row : ReadReferenceTable(path)) {
        if (!row.empty()) rows[row.front()] = std::move(row);
    }
    return rows;
}

long double ReferenceNumber(const std::string& text) {
    if (text.empty()) return std::nanl("");
    char* end = nullptr;
    const long double value = std::strtold(text.c_str(), &end);
    return *end == '\0' ? value : std::nanl("");
}

}  // namespace testsupport
