/*
 * Both forms reduce to EpochSeconds; the calendar form builds a RecordTime of only the date and
 * adds the seconds of day.
 */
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
