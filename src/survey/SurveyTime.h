#pragma once
// One continuous UTC time line for a survey: record stamps and GPS sentence
// times become seconds since 1970, so pings and fixes of a log compare
// across midnight.

#include "intake/RecordTime.h"

// Seconds since 1970-01-01 00:00 of a calendar date and time of day.
double SecondsSinceEpoch(int year, int month, int day, double secondsOfDay);
double SecondsSinceEpoch(const RecordTime& t);
// The moment back as calendar fields: RecordTimeAt (export/RecordTime.h).
