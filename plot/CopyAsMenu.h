// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Copy as": the latest fit onto the clipboard in each export format, from
// the calculator's result panels and from the distribution window alike.

#include <optional>
#include <string>

#include "fit/FitFormats.h"
#include "fit/FitResult.h"

class QMenu;

namespace plot {

// The fit in the format as copied: the plain text with the region's
// decimal separator throughout, the other formats as they are written.
std::string CopiedText(const fit::FitResult& result, fit::Format format);

// The fit in the format, as text on the clipboard.
void CopyFit(const fit::FitResult& result, fit::Format format);

// Adds one item per format to menu, labelled as the formats are; the items
// copy `result` as it is now, and are disabled without a result.
void AddFormatItems(QMenu& menu, const std::optional<fit::FitResult>& result);

// Adds the "Copy as" submenu to menu with one item per format, labelled as
// the formats are; the items copy `result` as it is now. Without a result
// the submenu is there with every item disabled.
QMenu* AddCopyAsMenu(QMenu& menu, const std::optional<fit::FitResult>& result);

}  // namespace plot
