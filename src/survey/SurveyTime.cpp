#include "survey/SurveyTime.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr double kDay = 86400.0;

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

}  // namespace

double SecondsSinceEpoch(int year, int month, int day, double secondsOfDay)
{
    return static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month),
                                             static_cast<unsigned>(day))) * kDay +
           secondsOfDay;
}

double SecondsSinceEpoch(const RecordTime& t)
{
    return SecondsSinceEpoch(t.year, t.month, t.day, SecondsOfDay(t));
}

std::optional<double> FixTime(const GpsFix& fix, const std::optional<RecordTime>& utcStamp)
{
    if (fix.utcSeconds < 0.0)
        return utcStamp ? std::optional<double>(SecondsSinceEpoch(*utcStamp)) : std::nullopt;
    if (fix.dateYear != 0)
        return SecondsSinceEpoch(fix.dateYear, fix.dateMonth, fix.dateDay, fix.utcSeconds);
    if (!utcStamp)
        return std::nullopt;
    const double stamp = SecondsSinceEpoch(*utcStamp);
    double t = SecondsSinceEpoch(utcStamp->year, utcStamp->month, utcStamp->day, fix.utcSeconds);
    if (t - stamp > kDay / 2)
        t -= kDay;
    else if (stamp - t > kDay / 2)
        t += kDay;
    return t;
}

RecordTime CalendarOf(double secondsSinceEpoch)
{
    const int64_t centis = std::llround(secondsSinceEpoch * 100.0);
    int64_t days = centis / 8640000;
    int64_t rest = centis % 8640000;
    if (rest < 0) {
        rest += 8640000;
        --days;
    }
    // Civil date from days since 1970 (the inverse of DaysFromCivil).
    const int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    RecordTime t;
    t.year = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
    t.month = static_cast<int>(m);
    t.day = static_cast<int>(d);
    t.hour = static_cast<int>(rest / 360000);
    t.minute = static_cast<int>(rest / 6000 % 60);
    t.second = static_cast<int>(rest / 100 % 60);
    t.hundredths = static_cast<int>(rest % 100);
    return t;
}
