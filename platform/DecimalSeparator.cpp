// The decimal separator of the user's regional settings.

#include <langinfo.h>
#include <locale.h>

#include <cstring>
#include <optional>

#include "platform/NumberText.h"

namespace platform {
namespace {

// Empty until first use, so a program that never reads or shows a number
// never looks at the settings.
std::optional<char> gSeparator;

// Resolves the numeric locale from the environment in a private locale
// object, so the process's global locale (which the C library and the GUI
// toolkit share) is never switched.
char ReadSeparatorFromSettings() {
    const locale_t numeric = newlocale(LC_NUMERIC_MASK, "", nullptr);
    if (numeric == nullptr) return '.';
    const char* radix = nl_langinfo_l(RADIXCHAR, numeric);
    // A separator of more than one byte (a multibyte character) cannot be
    // typed as one char; such settings count as unreadable.
    const char separator = (radix != nullptr && std::strlen(radix) == 1) ? radix[0] : '.';
    freelocale(numeric);
    return separator;
}

}  // namespace

char DecimalSeparator() {
    if (!gSeparator) gSeparator = ReadSeparatorFromSettings();
    return *gSeparator;
}

void ReloadRegionalSettings() {
    gSeparator = ReadSeparatorFromSettings();
}

void SetDecimalSeparator(char separator) {
    gSeparator = separator;
}

}  // namespace platform
