#pragma once
// Positions from the GPS sentences of a data log: GGA and RMC fixes, and the
// check of a sentence's "*hh" checksum. The program itself only shows and
// logs these sentences; the exporter decodes them.

#include <optional>
#include <string_view>

#include "intake/RecordTime.h"
#include "logging/NmeaFields.h"

struct GpsFix {
    double latitude = 0.0;   // decimal degrees, north positive
    double longitude = 0.0;  // decimal degrees, east positive
    double utcSeconds = -1.0;  // UTC seconds of the day, -1 when the sentence has none
    int dateYear = 0;        // from RMC (ddmmyy), 0 when unknown
    int dateMonth = 0;
    int dateDay = 0;
};

// The fix of a GGA or RMC sentence (talker any two letters). Nothing for
// other sentences, a GGA with fix quality 0 or empty, an RMC whose status is
// not "A", or a position that is empty or out of range.
std::optional<GpsFix> DecodeGpsFix(std::string_view line);

// A ZDA time stamp: UTC date and time, and the local zone's offset east of
// Greenwich in minutes (hours and minutes fields, both with the offset's sign).
struct ZdaStamp {
    RecordTime utc;
    int zoneMinutes = 0;
};
std::optional<ZdaStamp> DecodeZda(std::string_view line);
