#include "export/NmeaFix.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "logging/NmeaChecksum.h"

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// The sentence from its "$" up to (not including) the line terminator.
std::string_view Sentence(std::string_view line)
{
    const size_t dollar = line.find('$');
    if (dollar == std::string_view::npos)
        return {};
    std::string_view s = line.substr(dollar);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> Fields(std::string_view sentence)
{
    const size_t star = sentence.find('*');
    if (star != std::string_view::npos)
        sentence = sentence.substr(0, star);
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = sentence.find(',', start);
        fields.push_back(sentence.substr(start, comma - start));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return fields;
}

std::optional<double> Number(std::string_view field)
{
    double v = 0.0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
    if (ec != std::errc() || end != field.data() + field.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// "ddmm.mmmm" (or "dddmm.mmmm") and a hemisphere letter to decimal degrees.
std::optional<double> Coordinate(std::string_view value, std::string_view hemisphere,
                                 char positive, char negative, double limit)
{
    const std::optional<double> v = Number(value);
    if (!v || *v < 0.0 || hemisphere.size() != 1)
        return std::nullopt;
    const double degrees = std::floor(*v / 100.0);
    const double minutes = *v - degrees * 100.0;
    if (minutes >= 60.0)
        return std::nullopt;
    double result = degrees + minutes / 60.0;
    if (result > limit)
        return std::nullopt;
    if (hemisphere[0] == negative)
        result = -result;
    else if (hemisphere[0] != positive)
        return std::nullopt;
    return result;
}

// "hhmmss.ss" to seconds of the day; -1 when empty or malformed.
double TimeOfDay(std::string_view field)
{
    const std::optional<double> v = Number(field);
    if (!v || *v < 0.0 || field.size() < 6)
        return -1.0;
    const double hours = std::floor(*v / 10000.0);
    const double minutes = std::floor((*v - hours * 10000.0) / 100.0);
    const double seconds = *v - hours * 10000.0 - minutes * 100.0;
    if (hours >= 24.0 || minutes >= 60.0 || seconds >= 61.0)
        return -1.0;
    return hours * 3600.0 + minutes * 60.0 + seconds;
}

}  // namespace

NmeaCheck CheckNmeaSentence(std::string_view line)
{
    const std::string_view s = Sentence(line);
    const size_t star = s.find('*');
    if (star == std::string_view::npos)
        return NmeaCheck::Missing;
    if (s.size() < star + 3)
        return NmeaCheck::Bad;
    const int high = HexDigit(s[star + 1]);
    const int low = HexDigit(s[star + 2]);
    if (high < 0 || low < 0)
        return NmeaCheck::Bad;
    return NmeaChecksumOf(s) == high * 16 + low ? NmeaCheck::Good : NmeaCheck::Bad;
}

std::optional<GpsFix> DecodeGpsFix(std::string_view line)
{
    const std::vector<std::string_view> f = Fields(Sentence(line));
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
        fix.utcSeconds = TimeOfDay(f[1]);
        lat = Coordinate(f[2], f[3], 'N', 'S', 90.0);
        lon = Coordinate(f[4], f[5], 'E', 'W', 180.0);
    } else if (type == "RMC") {
        // $--RMC,time,status,lat,N/S,lon,E/W,speed,course,date,...
        if (f.size() < 7 || f[2] != "A")
            return std::nullopt;
        fix.utcSeconds = TimeOfDay(f[1]);
        lat = Coordinate(f[3], f[4], 'N', 'S', 90.0);
        lon = Coordinate(f[5], f[6], 'E', 'W', 180.0);
        // "ddmmyy": six digits, nothing else ("1e+300" is six characters too).
        if (f.size() > 9 && f[9].size() == 6 &&
            std::all_of(f[9].begin(), f[9].end(), [](char c) { return c >= '0' && c <= '9'; })) {
            const auto pair = [&](size_t at) { return (f[9][at] - '0') * 10 + (f[9][at + 1] - '0'); };
            fix.dateDay = pair(0);
            fix.dateMonth = pair(2);
            fix.dateYear = 2000 + pair(4);
            if (fix.dateDay < 1 || fix.dateDay > 31 || fix.dateMonth < 1 || fix.dateMonth > 12)
                fix.dateYear = fix.dateMonth = fix.dateDay = 0;
        }
    } else {
        return std::nullopt;
    }
    if (!lat || !lon)
        return std::nullopt;
    fix.latitude = *lat;
    fix.longitude = *lon;
    return fix;
}

std::optional<ZdaStamp> DecodeZda(std::string_view line)
{
    // $--ZDA,hhmmss.hh,dd,mm,yyyy,zh,zm
    const std::vector<std::string_view> f = Fields(Sentence(line));
    if (f.size() < 7 || f[0].size() != 6 || f[0].substr(3) != "ZDA")
        return std::nullopt;
    const double seconds = TimeOfDay(f[1]);
    const std::optional<double> day = Number(f[2]);
    const std::optional<double> month = Number(f[3]);
    const std::optional<double> year = Number(f[4]);
    const std::optional<double> zoneHours = Number(f[5]);
    const std::optional<double> zoneMinutes = Number(f[6]);
    if (seconds < 0.0 || !day || !month || !year || !zoneHours || !zoneMinutes || *day < 1 ||
        *day > 31 || *month < 1 || *month > 12 || *year < 1970 || *year > 9999 ||
        std::fabs(*zoneHours) > 14 || std::fabs(*zoneMinutes) > 59)
        return std::nullopt;
    ZdaStamp stamp;
    const int hundredthsOfDay = static_cast<int>(std::lround(seconds * 100.0));
    stamp.utc.year = static_cast<int>(*year);
    stamp.utc.month = static_cast<int>(*month);
    stamp.utc.day = static_cast<int>(*day);
    stamp.utc.hour = hundredthsOfDay / 360000;
    stamp.utc.minute = hundredthsOfDay / 6000 % 60;
    stamp.utc.second = hundredthsOfDay / 100 % 60;
    stamp.utc.hundredths = hundredthsOfDay % 100;
    if (stamp.utc.hour > 23)
        return std::nullopt;
    stamp.zoneMinutes = static_cast<int>(*zoneHours) * 60 + static_cast<int>(*zoneMinutes);
    return stamp;
}
