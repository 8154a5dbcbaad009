/*
 * Converts data-log time stamps. ParseRecordTime reads fixed-column fields after the key, and
 * IsoText writes them out. EpochSeconds and RecordTimeAt map between fields and a UTC seconds
 * count, and Shifted chains the two so the date carries. SecondsOfDay and SecondsBetween use only
 * the time of day.
 */
#include "intake/RecordTime.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>

namespace {

// Reads `count` decimal digits from `at`. It fails on short text or a non-digit, and `value` may
// then hold a partial number.
bool Digits(std::string_view text, size_t at, size_t count, int& value)
{
    if (text.size() < at + count)
        return false;
    value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

std::optional<RecordTime> ParseRecordTime(std::string_view text)
{
    size_t pos = text.find(' ');
    if (pos == std::string_view::npos)
        return std::nullopt;
    // Skips the whole run of blanks, so the key may be padded to any width.
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    // yyyymmdd hh:mm:ss.hh
    RecordTime t;
    // The size check precedes the separator reads at pos+8 through pos+17, and Digits guards the
    // date digits itself.
    if (!Digits(text, pos, 4, t.year) || !Digits(text, pos + 4, 2, t.month) ||
        !Digits(text, pos + 6, 2, t.day) || text.size() < pos + 20 || text[pos + 8] != ' ' ||
        !Digits(text, pos + 9, 2, t.hour) || text[pos + 11] != ':' ||
        !Digits(text, pos + 12, 2, t.minute) || text[pos + 14] != ':' ||
        !Digits(text, pos + 15, 2, t.second) || text[pos + 17] != '.' ||
        !Digits(text, pos + 18, 2, t.hundredths))
        return std::nullopt;
    // A second of 60 is accepted.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 ||
        t.second > 60)
        return std::nullopt;
    return t;
}

std::string IsoText(const RecordTime& t, bool utc)
{
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%02d%s", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, t.hundredths, utc ? "Z" : "");
    return text;
}

double EpochSeconds(const RecordTime& t)
{
    std::tm fields {};
    fields.tm_year = t.year - 1900;
    fields.tm_mon = t.month - 1;
    fields.tm_mday = t.day;
    fields.tm_hour = t.hour;
    fields.tm_min = t.minute;
    fields.tm_sec = t.second;
    // timegm reads the fields as UTC, whatever the local time zone.
    return static_cast<double>(::timegm(&fields)) + t.hundredths / 100.0;
}

RecordTime RecordTimeAt(double epochSeconds)
{
    // Rounding to whole hundredths first lets .996 carry, so 10.996 s gives 1100 centiseconds,
    // which is 11 s and 0 hundredths.
    const int64_t centis = std::llround(epochSeconds * 100.0);
    int64_t whole = centis / 100;
    int64_t hundredths = centis % 100;
    // Division truncates toward zero, so -0.25 s gives whole 0 and remainder -25. The remainder is
    // adjusted to whole -1 and 75.
    if (hundredths < 0) {
        hundredths += 100;
        --whole;
    }
    const std::time_t moment = static_cast<std::time_t>(whole);
    std::tm fields {};
    ::gmtime_r(&moment, &fields);
    RecordTime t;
    t.year = fields.tm_year + 1900;
    t.month = fields.tm_mon + 1;
    t.day = fields.tm_mday;
    t.hour = fields.tm_hour;
    t.minute = fields.tm_min;
    t.second = fields.tm_sec;
    t.hundredths = static_cast<int>(hundredths);
    return t;
}

double SecondsOfDay(const RecordTime& t)
{
    return t.hour * 3600.0 + t.minute * 60.0 + t.second + t.hundredths / 100.0;
}

double SecondsBetween(double earlierOfDay, double laterOfDay)
{
    double d = laterOfDay - earlierOfDay;
    // For example, earlier 86390 (23:59:50) and later 10 give -86380, which becomes 20.
    if (d < -43200.0)
        d += 86400.0;
    else if (d > 43200.0)
        d -= 86400.0;
    return d;
}

RecordTime Shifted(const RecordTime& t, int seconds)
{
    return RecordTimeAt(EpochSeconds(t) + seconds);
}
