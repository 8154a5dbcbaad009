#pragma once
// A sounding: one ping of a survey with a position and a depth, and how the
// survey's soundings are assembled from a log's pings and GPS fixes.

#include <cmath>
#include <cstdint>
#include <vector>

#include "export/PingPosition.h"

struct Sounding {
    double t;  // UTC, seconds since 1970
    double latitude;
    double longitude;
    double easting = 0;
    double northing = 0;
    double depth;     // metres, positive down: reduced to chart datum when a tide is known
    int64_t ping;     // the ping's number, as in the pings table
    double altitude = NAN;     // the ping's altitude as recorded, metres
    double speedFactor = 1.0;  // survey sound speed over the instrument's
    double waterLevel = NAN;   // above chart datum at t; NaN: not reduced
    double fixAge = NAN;       // seconds from the nearer fix used
    // The small fields together, so a survey's millions of soundings pack
    // into 96 bytes each.
    int32_t log;      // index of the log in the survey's list
    bool rejected = false;     // by the spike filter
    bool outsideTide = false;  // beyond the tide table's span: not reduced, not gridded
};

// A ping of a log as the survey sees it.
struct PingDepth {
    double t;      // UTC seconds since 1970; NaN when the ping has no UTC time of its own
    double depth;  // altitude × speed factor + draft; NaN when the ping has no detected bottom
    int64_t ping;
    bool sharedStamp = false;  // recorded with the stamp of the ping before it
    double altitude = NAN;     // as recorded
    double speedFactor = 1.0;  // applied to the altitude in `depth`
};

struct SoundingCounts {
    int64_t pings = 0;       // read
    int64_t noDepth = 0;     // without a valid altitude
    int64_t noPosition = 0;  // with a depth but no position at their time
    int64_t noTime = 0;      // of those, pings without a UTC time of their own
    int64_t soundings = 0;
    int64_t spikes = 0;      // soundings rejected by the spike filter
    int64_t reduced = 0;     // soundings reduced by the tide table
    int64_t outsideTide = 0; // soundings beyond its span: not reduced, not gridded
};

// An altitude (metres) a depth may come from: a number above zero (the
// instrument gives 0 when it found no bottom). A ping's altitude passes the
// exporter's PingDepth first, which also refuses figures inside the dead
// zone or beyond the ping's range.
bool ValidAltitude(double metres);

// The soundings of one log, appended to `out`: each ping with a depth is
// placed by SoundingPositionAt among the fixes (sorted here by time), and the spike
// filter runs along the log's pings with a depth, in their order, whether or
// not they got a position.
void AppendLogSoundings(const std::vector<PingDepth>& pings, std::vector<TimedFix> fixes,
                        int32_t log, std::vector<Sounding>& out, SoundingCounts& counts);
