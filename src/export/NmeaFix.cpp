/*
 * Decodes position fixes from GGA and RMC sentences and time stamps from ZDA sentences. Both
 * functions split the sentence into fields with the shared NMEA helpers. They accept any talker by
 * checking only the last three characters of a six-character first field. When a required field is
 * missing, empty or out of range, they return nothing rather than a partial result.
 */
#include "export/NmeaFix.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace nmea_fields;

std::optional<GpsFix> DecodeGpsFix(std::string_view line)
{
    const std::vector<std::string_view> f = NmeaFields(NmeaSentence(line));
    if (f.empty() || f[0].size() != 6)
        return std::nullopt;
    const std::string_view type = f[0].substr(3);
    GpsFix fix;
    std::optional<double> lat;
    std::optional<double> lon;
    if (type == "GGA") {
        // $--GGA,time,lat,N/S,lon,E/W,quality,...
        if (f.size() < 7 || f[6].empty() || f[6] == "0")
            return std::nullopt;
        fix.utcSeconds = NmeaTimeOfDay(f[1]);
        lat = NmeaCoordinate(f[2], f[3], 'N', 'S', 90.0);
        lon = NmeaCoordinate(f[4], f[5], 'E', 'W', 180.0);
    } else if (type == "RMC") {
        // $--RMC,time,status,lat,N/S,lon,E/W,speed,course,date,...
        if (f.size() < 7 || f[2] != "A")
            return std::nullopt;
        fix.utcSeconds = NmeaTimeOfDay(f[1]);
        lat = NmeaCoordinate(f[3], f[4], 'N', 'S', 90.0);
        lon = NmeaCoordinate(f[5], f[6], 'E', 'W', 180.0);
        // "ddmmyy": six digits, nothing else ("1e+300" is six characters too).
        if (f.size() > 9 && f[9].size() == 6 &&
            std::all_of(f[9].begin(), f[9].end(), [](char c) { return c >= '0' && c <= '9'; })) {
            const auto pair = [&](size_t at) { return (f[9][at] - '0') * 10 + (f[9][at + 1] - '0'); };
            fix.dateDay = pair(0);
            fix.dateMonth = pair(2);
            fix.dateYear = 2000 + pair(4);
            // A day or month out of range clears all three date parts back to 0, the value meaning
            // unknown, so a half-valid date is never kept.
            if (fix.dateDay < 1 || fix.dateDay > 31 || fix.dateMonth < 1 || fix.dateMonth > 12)
                fix.dateYear = fix.dateMonth = fix.dateDay = 0;
        }
    } else {
        return std::nullopt;
    }
    // A missing latitude or longitude drops the whole fix, even when the time and date were read.
    if (!lat || !lon)
        return std::nullopt;
    fix.latitude = *lat;
    fix.longitude = *lon;
    return fix;
}

std::optional<ZdaStamp> DecodeZda(std::string_view line)
{
    // $--ZDA,hhmmss.hh,dd,mm,yyyy,zh,zm
    const std::vector<std::string_view> f = NmeaFields(NmeaSentence(line));
    if (f.size() < 7 || f[0].size() != 6 || f[0].substr(3) != "ZDA")
        return std::nullopt;
    const double seconds = NmeaTimeOfDay(f[1]);
    const std::optional<double> day = NmeaNumber(f[2]);
    const std::optional<double> month = NmeaNumber(f[3]);
    const std::optional<double> year = NmeaNumber(f[4]);
    const std::optional<double> zoneHours = NmeaNumber(f[5]);
    const std::optional<double> zoneMinutes = NmeaNumber(f[6]);
    if (seconds < 0.0 || !day || !month || !year || !zoneHours || !zoneMinutes || *day < 1 ||
        *day > 31 || *month < 1 || *month > 12 || *year < 1970 || *year > 9999 ||
        std::fabs(*zoneHours) > 14 || std::fabs(*zoneMinutes) > 59)
        return std::nullopt;
    ZdaStamp stamp;
    // The time is rounded once to hundredths and then split, so rounding carries into seconds and
    // minutes: 45296.5 s gives 4529650, that is 12 h 34 min 56 s 50 hundredths.
    const int hundredthsOfDay = static_cast<int>(std::lround(seconds * 100.0));
    stamp.utc.year = static_cast<int>(*year);
    stamp.utc.month = static_cast<int>(*month);
    stamp.utc.day = static_cast<int>(*day);
    stamp.utc.hour = hundredthsOfDay / 360000;
    stamp.utc.minute = hundredthsOfDay / 6000 % 60;
    stamp.utc.second = hundredthsOfDay / 100 % 60;
    stamp.utc.hundredths = hundredthsOfDay % 100;
    // Rounding can reach a full day: 86399.996 s gives 8640000 and hour 24, so such a stamp is
    // refused.
    if (stamp.utc.hour > 23)
        return std::nullopt;
    // Both parts carry the zone's sign, so they are simply added: -5 h and -30 min give -330
    // minutes.
    stamp.zoneMinutes = static_cast<int>(*zoneHours) * 60 + static_cast<int>(*zoneMinutes);
    return stamp;
}
