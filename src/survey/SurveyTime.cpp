#include "survey/SurveyTime.h"

#include <cmath>
#include <cstdint>
#include <ctime>

double SecondsSinceEpoch(int year, int month, int day, double secondsOfDay)
{
    RecordTime midnight;
    midnight.year = year;
    midnight.month = month;
    midnight.day = day;
    return EpochSeconds(midnight) + secondsOfDay;
}

double SecondsSinceEpoch(const RecordTime& t)
{
    return EpochSeconds(t);
}

RecordTime CalendarOf(double secondsSinceEpoch)
{
    const int64_t centis = std::llround(secondsSinceEpoch * 100.0);
    int64_t whole = centis / 100;
    int64_t hundredths = centis % 100;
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
