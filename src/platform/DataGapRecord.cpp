/*
 * Writes and reads the gap record line. Parsing strips the prefix, then any trailing CR and LF,
 * then the suffix, and requires the rest to be exactly a non-negative decimal count.
 */
#include "platform/DataGapRecord.h"

#include <charconv>

namespace {
constexpr std::string_view kPrefix = "#DataGap ";
constexpr std::string_view kSuffix = " bytes discarded";
}  // namespace

std::string DataGapRecord(int64_t bytes)
{
    return std::string(kPrefix) + std::to_string(bytes) + std::string(kSuffix) + "\r\n";
}

std::optional<int64_t> ParseDataGapRecord(std::string_view line)
{
    if (!line.starts_with(kPrefix))
        return std::nullopt;
    line.remove_prefix(kPrefix.size());
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    if (!line.ends_with(kSuffix))
        return std::nullopt;
    line.remove_suffix(kSuffix.size());
    int64_t bytes = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), bytes);
    // from_chars must consume the whole remainder, so "#DataGap 12x bytes discarded", an extra
    // blank before the number, and a negative count are all rejected.
    if (error != std::errc() || end != line.data() + line.size() || bytes < 0)
        return std::nullopt;
    return bytes;
}
