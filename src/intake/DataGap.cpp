#include "intake/DataGap.h"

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
    if (error != std::errc() || end != line.data() + line.size() || bytes < 0)
        return std::nullopt;
    return bytes;
}

bool GapResume::Skip(std::string_view line)
{
    if (!m_Awaiting || (!line.empty() && line.front() == '$'))
        return false;
    // A "#Device" line starts a ping, also where none was seen before the
    // gap (recording began inside a ping).
    if (line.find("#Device") != std::string_view::npos) {
        m_PingStartLines = true;
        m_Awaiting = false;
        return false;
    }
    // Without "#Device" lines a ping's first header lines cannot be told from
    // the cut ping's remains: all goes up to the next ping end, and the ping
    // after it is taken whole, never from its "#Range" line on with another
    // ping's number and time.
    if (!m_PingStartLines && line.find("##DataEnd") != std::string_view::npos)
        m_Awaiting = false;
    return true;
}
