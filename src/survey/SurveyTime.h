#pragma once
// One continuous UTC time line for a survey: record stamps and GPS sentence
// times become seconds since 1970, so pings and fixes of a log compare
// across midnight.

#include <optional>

#include "export/NmeaFix.h"
#include "export/RecordTime.h"

// Seconds since 1970-01-01 00:00 of a calendar date and time of day.
double SecondsSinceEpoch(int year, int month, int day, double secondsOfDay);
double SecondsSinceEpoch(const RecordTime& t);

// The time of a GPS fix on that line: its own UTC time on the RMC date, or,
// for a sentence without a date, on the date of the record's UTC stamp taken
// the nearer way across midnight. A fix without a time of its own takes the
// stamp's time. None when neither gives a date.
std::optional<double> FixTime(const GpsFix& fix, const std::optional<RecordTime>& utcStamp);

// The moment back as calendar fields (hundredths rounded).
RecordTime CalendarOf(double secondsSinceEpoch);
