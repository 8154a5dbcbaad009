#pragma once
// The water level above chart datum over a survey's time, from a CSV table
// with the header "time_utc,level_m" and one row per reading: an ISO 8601
// UTC time ("2026-12-15T10:00:00Z", seconds may have decimals) and the level
// in metres. Times rise strictly from row to row. Between two readings the
// level is interpolated linearly; outside the first and last reading there
// is none. Blank lines are passed over, CR LF or LF line ends.

#include <optional>
#include <string>
#include <vector>

class TideTable {
public:
    // The table of `text`, or the first line that is not as it should be in
    // `problem` ("line 4: the level \"x\" is not a number of metres").
    static TideTable Parse(const std::string& text, std::string& problem);

    // The level at `t` (UTC seconds since 1970), none outside the readings.
    std::optional<double> LevelAt(double t) const;
    bool Empty() const { return m_Times.empty(); }
    double First() const { return m_Times.front(); }
    double Last() const { return m_Times.back(); }

private:
    std::vector<double> m_Times;
    std::vector<double> m_Levels;
};

// "2026-12-15T10:00:00Z" or with decimals of the second as UTC seconds since
// 1970; none for any other text.
std::optional<double> IsoUtcSeconds(const std::string& text);
