/*
 * Parses the tide CSV into two parallel vectors, times and levels, and answers levels by linear
 * interpolation between them. Parse stops at the first bad line and reports its number.
 * IsoUtcSeconds checks the calendar fields before SecondsSinceEpoch turns them into seconds.
 */
#include "survey/TideTable.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "survey/SurveyTime.h"

namespace {

constexpr const char* kHeader = "time_utc,level_m";
// Far beyond any tide: a level outside is a slip of the unit or the column.
constexpr double kMaxLevel = 100.0;

// Quotes a field for a message, cut to 40 characters plus "...".
std::string Shown(const std::string& text)
{
    constexpr size_t kShown = 40;
    return "\"" + (text.size() > kShown ? text.substr(0, kShown) + "..." : text) + "\"";
}

// Returns -1 for any non-digit, which every range check below refuses. The caller must keep `at +
// count` within the string.
int Digits(const std::string& s, size_t at, size_t count)
{
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return -1;
        value = value * 10 + (s[i] - '0');
    }
    return value;
}

int DaysIn(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Uses the Gregorian rule: 2000 is a leap year and 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

std::optional<double> IsoUtcSeconds(const std::string& s)
{
    // YYYY-MM-DDThh:mm:ss[.f...]Z
    if (s.size() < 20 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' ||
        s[16] != ':' || s.back() != 'Z')
        return std::nullopt;
    const int year = Digits(s, 0, 4), month = Digits(s, 5, 2), day = Digits(s, 8, 2);
    const int hour = Digits(s, 11, 2), minute = Digits(s, 14, 2), second = Digits(s, 17, 2);
    // day > DaysIn comes last, so by short-circuit `month` already lies in 1 to 12 when it indexes
    // the table.
    if (year < 1970 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59 || day > DaysIn(year, month))
        return std::nullopt;
    double fraction = 0;
    if (s.size() > 20) {
        // After the seconds there must be a '.' and at least one digit before the Z, so "...:07.Z"
        // is refused.
        if (s[19] != '.' || s.size() == 21)
            return std::nullopt;
        // At most nine decimals are accepted; a tenth pushes scale past 1e9. Example: "...:07.25Z"
        // adds 0.2 + 0.05 = 0.25.
        for (size_t i = 20, scale = 10; i + 1 < s.size(); ++i, scale *= 10) {
            if (s[i] < '0' || s[i] > '9' || scale > 1'000'000'000)
                return std::nullopt;
            fraction += (s[i] - '0') / static_cast<double>(scale);
        }
    }
    return SecondsSinceEpoch(year, month, day, hour * 3600.0 + minute * 60.0 + second + fraction);
}

TideTable TideTable::Parse(const std::string& text, std::string& problem)
{
    TideTable table;
    bool header = false;
    size_t start = 0;
    // Every line is counted, blank ones too, so `problem` names the line as an editor numbers it.
    int line = 0;
    const auto fail = [&](const std::string& why) {
        problem = "line " + std::to_string(line) + ": " + why;
        // On failure the returned table is empty, and callers tell failure by `problem`.
        return TideTable{};
    };
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string row = text.substr(start, end - start);
        start = end + 1;
        ++line;
        if (!row.empty() && row.back() == '\r')
            row.pop_back();
        if (line == 1 && row.starts_with("\xef\xbb\xbf"))
            row.erase(0, 3);  // a byte order mark left by an editor
        if (row.empty())
            continue;
        if (!header) {
            // The first non-blank line must be exactly the header, with no spaces.
            if (row != kHeader)
                return fail("not the tide header \"" + std::string(kHeader) + "\"");
            header = true;
            continue;
        }
        const size_t comma = row.find(',');
        if (comma == std::string::npos || row.find(',', comma + 1) != std::string::npos)
            return fail("a row wants two fields, time_utc and level_m");
        const std::string time = row.substr(0, comma), level = row.substr(comma + 1);
        const std::optional<double> t = IsoUtcSeconds(time);
        if (!t)
            return fail("the time " + Shown(time) + " is not YYYY-MM-DDThh:mm:ssZ (UTC)");
        double value = 0;
        const char* last = level.data() + level.size();
        // The fixed format refuses an exponent, and from_chars refuses a leading '+' or space, so
        // "1e2" stops early and fails the end-pointer check.
        const auto parsed = std::from_chars(level.data(), last, value, std::chars_format::fixed);
        if (level.empty() || parsed.ec != std::errc() || parsed.ptr != last ||
            !std::isfinite(value) || std::fabs(value) > kMaxLevel)
            return fail("the level " + Shown(level) + " is not a number of metres (-100 to 100)");
        // The negated test also refuses equal times, which keeps m_Times strictly rising as
        // upper_bound in LevelAt needs.
        if (!table.m_Times.empty() && !(*t > table.m_Times.back()))
            return fail("the time " + Shown(time) + " is not later than the row before");
        table.m_Times.push_back(*t);
        table.m_Levels.push_back(value);
    }
    if (!header) {
        problem = "empty: no tide header \"" + std::string(kHeader) + "\"";
        return table;
    }
    if (table.m_Times.empty())
        return fail("no reading after the header");
    return table;
}

std::optional<double> TideTable::LevelAt(double t) const
{
    if (m_Times.empty() || !(t >= m_Times.front() && t <= m_Times.back()))
        return std::nullopt;
    // Example: readings of 1.0 m at 0 s and 2.0 m at 600 s, with t = 150, give index 1, f = 0.25
    // and a level of 1.25 m. Only t equal to the last time reaches the end.
    const auto after = std::upper_bound(m_Times.begin(), m_Times.end(), t);
    if (after == m_Times.end())
        return m_Levels.back();
    const size_t i = static_cast<size_t>(after - m_Times.begin());
    const double f = (t - m_Times[i - 1]) / (m_Times[i] - m_Times[i - 1]);
    return m_Levels[i - 1] + f * (m_Levels[i] - m_Levels[i - 1]);
}
