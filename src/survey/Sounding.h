#pragma once
// A sounding: one ping of a survey with a position and a depth, and how the
// survey's soundings are assembled from a log's pings and GPS fixes.

#include <cstdint>
#include <vector>

#include "export/PingPosition.h"

struct Sounding {
    double t;  // UTC, seconds since 1970
    double latitude;
    double longitude;
    double easting = 0;
    double northing = 0;
    double depth;     // metres, positive down
    int32_t log;      // index of the log in the survey's list
    int64_t ping;     // the ping's number, as in the pings table
    bool rejected = false;  // by the spike filter
};

// A ping of a log as the survey sees it.
struct PingDepth {
    double t;      // UTC seconds since 1970; NaN when the ping has no UTC time of its own
    double depth;  // altitude plus draft; NaN when the altitude is not valid
    int64_t ping;
};

struct SoundingCounts {
    int64_t pings = 0;       // read
    int64_t noDepth = 0;     // without a valid altitude
    int64_t noPosition = 0;  // with a depth but no position at their time
    int64_t noTime = 0;      // of those, pings without a UTC time of their own
    int64_t soundings = 0;
    int64_t spikes = 0;      // soundings rejected by the spike filter
};

// An altitude (metres) a depth may come from: a number above zero (the
// instrument gives 0 when it found no bottom).
bool ValidAltitude(double metres);

// The soundings of one log, appended to `out`: each ping with a depth is
// placed by PositionAt among the fixes (sorted here by time), and the spike
// filter runs along the log's pings with a depth, in their order, whether or
// not they got a position.
void AppendLogSoundings(const std::vector<PingDepth>& pings, std::vector<TimedFix> fixes,
                        int32_t log, std::vector<Sounding>& out, SoundingCounts& counts);
