#pragma once
// The tables the scripts in tests/reference write: tab-separated rows, with
// lines starting with '#' (the generator's note and the column names) and
// empty lines left out.

#include <map>
#include <string>
#include <vector>

namespace testsupport {

// Every row of the table at path, split at tabs; empty when the file cannot
// be read.
std::vector<std::vector<std::string>> ReadReferenceTable(const std::string& path);

// A two-column table as name -> value; rows of another width are left out.
std::map<std::string, double> ReadReferenceValues(const std::string& path);

// The rows of a table whose first column names the row, by that name.
std::map<std::string, std::vector<std::string>> ReadNamedRows(const std::string& path);

// A number as a table writes it: decimal or hexadecimal (for binary
// fractions), read to the extended format; a value below its range reads as
// the nearest it holds. NaN for a field that is not all one number.
long double ReferenceNumber(const std::string& text);

}  // namespace testsupport
