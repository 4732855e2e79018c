#include "solvetool/Line.h"

#include "solvetool/Input.h"

namespace solvetool {

CaseFields FirstFour(const std::vector<std::string>& values) {
    CaseFields fields;
    for (std::size_t i = 0; i < fields.size() && i < values.size(); ++i) fields[i] = values[i];
    return fields;
}

std::optional<CaseRow> RowForLine(std::string_view line) {
    if (IsSkippable(line)) return std::nullopt;
    const std::vector<std::string> values = SplitFields(line);
    if (values.size() == kFieldNames.size()) return SolveCase(FirstFour(values));
    return ErrorRow(FirstFour(values),
                    "expected 4 fields (LQ LX UQ UX), found " + std::to_string(values.size()));
}

}  // namespace solvetool
