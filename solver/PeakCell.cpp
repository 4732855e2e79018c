#include "solver/PeakCell.h"

#include <charconv>
#include <string_view>

void ShowPeak(platform::Control& cell, int peak) {
    char digits[12];  // "-2147483648" fits
    const auto end = std::to_chars(digits, digits + sizeof digits, peak).ptr;
    cell.SetCaption(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}
