/*
 * Implements the positive-evidence tests for a data log: rule lines, ping header lines and
 * well-formed NMEA sentences. A LogEvidence instance stops looking once any of them is found. Each
 * test first strips trailing CR and LF, so CRLF and LF files are judged alike.
 */
#include "export/LogEvidence.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "export/NmeaFix.h"
#include "intake/RecordTime.h"

namespace {

std::string_view WithoutLineEnd(std::string_view line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
}

bool Printable(std::string_view text)
{
    // Tab is the one control character allowed; bytes of 0x7f and above, negative chars included,
    // fail.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= 0x20 && c < 0x7f) || c == '\t'; });
}

std::string_view TrimBlanks(std::string_view text)
{
    // A wholly blank text gives an empty view, which IsNumber rejects.
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool IsNumber(std::string_view text)
{
    double value = 0.0;
    // The whole text must parse: "12.5" passes, while "12.5m", "" and "+3" (from_chars takes no
    // leading plus) fail.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

bool IsRuleLine(std::string_view line)
{
    const std::string_view text = WithoutLineEnd(line);
    // Example: "----------\r\n" is a rule line, while nine dashes or "-----x-----" are not.
    return text.size() >= 10 && text.find_first_not_of('-') == std::string_view::npos;
}

bool IsPingHeaderLine(std::string_view line)
{
    const std::string_view text = WithoutLineEnd(line);
    if (text.empty() || text[0] != '#' || !Printable(text))
        return false;
    if (text == "##DataStart" || text == "##DataEnd")
        return true;
    constexpr std::array<std::string_view, 4> kNumberKeys = {"#DeviceID", "#Ping", "#NSamples",
                                                             "#Range,m"};
    for (std::string_view key : kNumberKeys) {
        // The key must be followed by a space or tab, so "#Ping" alone or "#Pings 5" is no
        // evidence; the rest must be one number.
        if (text.substr(0, key.size()) == key && text.size() > key.size() &&
            (text[key.size()] == ' ' || text[key.size()] == '\t'))
            return IsNumber(TrimBlanks(text.substr(key.size())));
    }
    for (std::string_view key : {std::string_view("#TimeLocal"), std::string_view("#TimeUTC")}) {
        // The time keys need a space, not a tab, and the whole line goes to ParseRecordTime.
        if (text.substr(0, key.size()) == key && text.size() > key.size() &&
            text[key.size()] == ' ')
            return ParseRecordTime(text).has_value();
    }
    return false;
}

bool IsWellFormedNmeaLine(std::string_view line)
{
    // "$" + five letters or digits of talker and type, fields, "*hh".
    const std::string_view text = WithoutLineEnd(line);
    if (text.size() < 9 || text[0] != '$' || !Printable(text))
        return false;
    for (size_t i = 1; i <= 5; ++i) {
        const char c = text[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    const size_t star = text.find('*');
    // The star must end the sentence with exactly two characters after it, a comma must follow the
    // five-character field, and no second "$" may appear.
    if (star == std::string_view::npos || star + 3 != text.size() || text[6] != ',' ||
        text.find('$', 1) != std::string_view::npos)
        return false;
    return CheckNmeaSentence(text) == NmeaCheck::Good;
}

void LogEvidence::Line(std::string_view line, int64_t number)
{
    // Once evidence is found it stays found, and later lines are ignored.
    if (m_Found)
        return;
    if (number == 1) {
        m_FirstRule = IsRuleLine(line);
    } else if (number == 2) {
        m_FirstRule = m_FirstRule && !WithoutLineEnd(line).empty() && Printable(WithoutLineEnd(line));
    } else if (number == 3 && m_FirstRule && IsRuleLine(line)) {
        m_Found = true;
        return;
    }
    m_Found = IsPingHeaderLine(line) || IsWellFormedNmeaLine(line);
}
