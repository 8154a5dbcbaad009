#pragma once
// The time stamp lines of a data log ("#TimeLocal  20261211 10:06:37.68",
// "#TimeUTC    ..."), read back into calendar fields and written as
// ISO 8601 text.

#include <optional>
#include <string>
#include <string_view>

struct RecordTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int hundredths = 0;
};

// The fields of a stamp: after the first blank following the key, an 8-digit
// date, one blank and hh:mm:ss.hh. Nothing when the text does not have that
// form or a field is out of range.
std::optional<RecordTime> ParseRecordTime(std::string_view text);

// "2026-12-11T10:06:37.68", with "Z" appended for UTC.
std::string IsoText(const RecordTime& t, bool utc);

// The same moment `seconds` later (earlier when negative), the date carried
// over as the calendar says.
RecordTime Shifted(const RecordTime& t, int seconds);

// Seconds since 1970-01-01 00:00 of a stamp read as UTC, hundredths
// included: one continuous time line across days.
double EpochSeconds(const RecordTime& t);

// The moment `epochSeconds` (on the line of EpochSeconds) as calendar
// fields, hundredths rounded.
RecordTime RecordTimeAt(double epochSeconds);

// Seconds since the start of the stamp's day.
double SecondsOfDay(const RecordTime& t);

// Seconds from `earlier` (a time of day) to `later`, both in the same
// clock, taken across midnight when that is the shorter way.
double SecondsBetween(double earlierOfDay, double laterOfDay);
