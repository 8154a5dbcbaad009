/*
 * Generates the data log of a simulated depth survey: a boat running back and forth along parallel
 * lines over a modelled harbour floor, with GPS fixes and ping records interleaved in time order.
 * LinePlan maps distance sailed to local east/north metres. LocalFrame turns those into latitude
 * and longitude around an origin. HarbourFloor gives the true depth at each point. SurveyLogText
 * steps through the ping times in the chosen window. Before each ping it writes a GGA/RMC pair for
 * each earlier whole second outside a gap, then derives the reported altitude from depth, water
 * level, draft, sound speed, bias, noise, spikes and dropouts.
 */
#include "SurveyScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Nmea.h"
#include "SimRandom.h"

namespace sim {

namespace {

constexpr double kEarthRadius = 6371008.8;
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;

// "YYYYMMDD hh:mm:ss.hh" of seconds since 1970.
std::string StampText(double seconds)
{
    // Rounding to hundredths first lets 59.996 s roll into the next minute instead of printing 60.
    const int64_t centis = std::llround(seconds * 100.0);
    int64_t days = centis / 8640000;
    const int64_t rest = centis % 8640000;
    // Civil date from days since 1970.
    days += 719468;
    // Splits the days into 400-year cycles of 146097 days. Years are counted from March, so the
    // leap day ends each computed year.
    const int64_t era = days / 146097;
    const unsigned doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // mp counts months from March, so January and February belong to the following civil year,
    // hence the +1.
    const int64_t y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
    char text[48];
    std::snprintf(text, sizeof text, "%04lld%02u%02u %02lld:%02lld:%02lld.%02lld",
                  static_cast<long long>(y), m, d, static_cast<long long>(rest / 360000),
                  static_cast<long long>(rest / 6000 % 60), static_cast<long long>(rest / 100 % 60),
                  static_cast<long long>(rest % 100));
    return text;
}

// "ddmm.mmmmmm,N": six decimals of minutes, about 2 mm.
std::string Angle(double degrees, int degreeDigits, char positive, char negative)
{
    const char hemisphere = degrees < 0 ? negative : positive;
    degrees = std::fabs(degrees);
    int whole = static_cast<int>(degrees);
    double minutes = (degrees - whole) * 60.0;
    // Carries minutes that six decimals would round to 60.000000 into the degrees.
    if (minutes >= 59.9999995) {
        minutes = 0.0;
        ++whole;
    }
    char text[40];
    // Degrees are padded to two digits for latitude and three for longitude: 5.5 degrees north
    // prints "0530.000000,N".
    std::snprintf(text, sizeof text, "%0*d%09.6f,%c", degreeDigits, whole, minutes, hemisphere);
    return text;
}

std::string GpsLines(double utc, double lat, double lon)
{
    const std::string stamp = StampText(utc);  // "YYYYMMDD hh:mm:ss.hh"
    // hhmmss.hh comes from the stamp's clock part and ddmmyy from its date part.
    const std::string time = stamp.substr(9, 2) + stamp.substr(12, 2) + stamp.substr(15, 5);
    const std::string date = stamp.substr(6, 2) + stamp.substr(4, 2) + stamp.substr(2, 2);
    const std::string position = Angle(lat, 2, 'N', 'S') + "," + Angle(lon, 3, 'E', 'W');
    return NmeaSentence("GPGGA," + time + "," + position + ",1,09,0.9,2.0,M,44.5,M,,") +
           NmeaSentence("GPRMC," + time + ",A," + position + ",3.9,90.0," + date + ",,,A");
}

}  // namespace

void LocalFrame::ToGeo(double east, double north, double& lat, double& lon) const
{
    // Flat approximation: latitude degrees have a fixed length, and longitude degrees shrink with
    // the cosine of the origin's latitude only, so it holds only near the origin.
    lat = originLat + north / kEarthRadius / kDegree;
    lon = originLon + east / (kEarthRadius * std::cos(originLat * kDegree)) / kDegree;
}

void LocalFrame::FromGeo(double lat, double lon, double& east, double& north) const
{
    north = (lat - originLat) * kDegree * kEarthRadius;
    // Wraps the difference into -180..180, so a point across the antimeridian stays near the
    // origin.
    double dlon = lon - originLon;
    if (dlon > 180.0)
        dlon -= 360.0;
    if (dlon < -180.0)
        dlon += 360.0;
    east = dlon * kDegree * kEarthRadius * std::cos(originLat * kDegree);
}

// Depth in metres, positive downward. At (260, 200) the slope gives 13.8 m, the hill removes 11 m,
// and the trough, whose centre line passes there too, adds 4 m: about 6.8 m plus swell.
double HarbourFloor(double east, double north)
{
    double depth = 6.0 + 12.0 * std::clamp(east / 400.0, 0.0, 1.0);
    // A gentle swell of the floor along the lines.
    depth += 0.6 * std::sin(north / 45.0) * std::cos(east / 60.0);
    // The shoal: a rounded hill.
    const double se = east - 260.0, sn = north - 200.0;
    depth -= 11.0 * std::exp(-(se * se + sn * sn) / (2.0 * 38.0 * 38.0));
    // The channel: a trough across the area from the south-west.
    const double across = (east - north * 1.1 - 40.0) / std::sqrt(1.0 + 1.1 * 1.1);
    depth += 4.0 * std::exp(-(across * across) / (2.0 * 14.0 * 14.0));
    return std::max(depth, 1.0);
}

double LinePlan::PathLength() const
{
    // For example, 3 lines of 400 m spaced 20 m apart give 1240 m.
    return lines * length + std::max(0, lines - 1) * spacing;
}

void LinePlan::At(double metres, double& east, double& north) const
{
    metres = std::clamp(metres, 0.0, PathLength());
    const double leg = length + spacing;
    int line = static_cast<int>(metres / leg);
    double along = metres - line * leg;
    // Reached when the division lands exactly on lines, as at the path's end with zero spacing;
    // the point is pinned to the last line's end.
    if (line >= lines) {
        line = lines - 1;
        along = length;
    }
    // Even lines run forward and odd lines back, so the path zigzags.
    const bool eastward = line % 2 == 0;
    double ahead, aside;  // along the lines and across them
    if (along <= length) {
        ahead = eastward ? along : length - along;
        aside = line * spacing;
    } else {
        // The turn: straight across at the line's end.
        ahead = eastward ? length : 0.0;
        aside = line * spacing + (along - length);
    }
    // northward swaps the axes: the lines run north and step east.
    east = east0 + (northward ? aside : ahead);
    north = north0 + (northward ? ahead : aside);
}

std::string SurveyLogText(const SurveyLogSetup& setup)
{
    const double total = setup.plan.PathLength() / setup.plan.speed;
    const double from = std::max(0.0, setup.fromSecond);
    // A negative toSecond means the whole survey.
    const double to = setup.toSecond < 0 ? total : std::min(total, setup.toSecond);
    Random random(setup.seed);
    std::string out =
        "-------------------------------------------------------\r\n"
        "Pelagrix Control Program  [Dec 13 2026 09:00:00]\r\n"
        "-------------------------------------------------------\r\n\r\n";
    out += "#TimeLocal  " + StampText(setup.startUtc + from + setup.localOffset) + "\r\n";
    out += "#TimeUTC    " + StampText(setup.startUtc + from) + "\r\n";

    const auto inGap = [&](double t) {
        for (const auto& [a, b] : setup.gpsGaps)
            if (t >= a && t < b)
                return true;
        return false;
    };
    double nextFix = std::ceil(from);
    // Gives the first multiple of pingInterval at or after from. The 1e-9 keeps a from that is
    // already a multiple, blurred by rounding, from skipping that ping.
    int64_t index = static_cast<int64_t>(std::ceil(from / setup.pingInterval - 1e-9));
    for (;; ++index) {
        const double t = index * setup.pingInterval;
        if (t > to)
            break;
        // The fixes up to this ping come first, as the GPS port delivers them.
        for (; nextFix <= t; nextFix += 1.0) {
            // Seconds inside a gap [a, b) get no fix, but the count still moves past them.
            if (inGap(nextFix))
                continue;
            double e, n, lat, lon;
            setup.plan.At(nextFix * setup.plan.speed, e, n);
            setup.frame.ToGeo(e, n, lat, lon);
            out += GpsLines(setup.startUtc + nextFix, lat, lon);
        }
        double e, n;
        setup.plan.At(t * setup.plan.speed, e, n);
        const double level = setup.waterLevel ? setup.waterLevel(t) : 0.0;
        const double assumed = setup.instrumentSoundSpeed > 0 ? setup.instrumentSoundSpeed : 1500.0;
        // Distance below the transducer: floor depth plus water level, less the draft.
        double altitude = setup.floor(e, n) + level - setup.draft;
        // The instrument converts echo time at its assumed speed. 10 m at 1500 m/s assumed and
        // 1480 m/s true reads about 10.135 m.
        if (assumed != setup.soundSpeed)
            altitude *= assumed / setup.soundSpeed;
        altitude += setup.bias + setup.noise * random.Normal();
        // Spikes apply only to pings with a matching index, and offsets on one index add up.
        for (const auto& [ping, offset] : setup.spikes)
            if (ping == index)
                altitude += offset;
        // A no-bottom ping reports 0 whatever else applied; a negative altitude also prints as 0.
        if (std::find(setup.noBottom.begin(), setup.noBottom.end(), index) != setup.noBottom.end())
            altitude = 0.0;
        char value[32];
        std::snprintf(value, sizeof value, "%.3f", std::max(altitude, 0.0));
        out += "#DeviceID 1234\r\n";
        out += "#TimeLocal  " + StampText(setup.startUtc + t + setup.localOffset) + "\r\n";
        out += "#TimeUTC    " + StampText(setup.startUtc + t) + "\r\n";
        // Logged ping numbers start at 1, while index starts at 0.
        out += "#Ping " + std::to_string(index + 1) + "\r\n";
        if (setup.instrumentSoundSpeed > 0)
            out += "#SoundSpeed " + std::to_string(setup.instrumentSoundSpeed) + "\r\n";
        out += "#OutputMode 2\r\n#Range,m 50.000\r\n#Threshold,% 10\r\n#TVG_Mode 1\r\n"
               "#TVG_Gain 0.0\r\n#TVG_Slope 1.00\r\n#NSamples 3\r\n#Resolution 40.000\r\n";
        out += std::string("#Altitude ") + value + "\r\n";
        out += "#Temperature 9.50\r\n#Pitch,deg 0.5\r\n#Roll,deg -1.0\r\n";
        out += "##DataStart\r\n12\r\n9\r\n7\r\n##DataEnd\r\n";
    }
    return out;
}

}  // namespace sim
