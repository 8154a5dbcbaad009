#include "device/NumberText.h"

#include <charconv>

std::string FormatFixed(double value, int decimals)
{
    // Enough for the largest double written with all its integer digits.
    char buffer[400];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (error != std::errc())
        return {};
    return std::string(buffer, end);
}
