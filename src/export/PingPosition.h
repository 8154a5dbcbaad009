#pragma once
// The boat's position at a ping's time from the GPS fixes around it: the
// GPS reports once a second or so while pings come many times a second, so
// a ping between two recent fixes gets the point between them, and a ping
// after the newest fix gets that fix while it is still recent.

#include <optional>

struct TimedFix {
    double t;  // seconds on one continuous time line
    double latitude;
    double longitude;
};

struct PingPosition {
    double latitude;
    double longitude;
    double fixAge;  // seconds from the fix used to t; for a point between two fixes, to the nearer one
    bool interpolated;
};

// The position at time t from the newest fix at or before t and the oldest
// fix after t (either may be null): interpolated linearly between the two
// when both are within `window` seconds of t, otherwise the fix before t when
// it is not older than `window`, otherwise none. Longitude is interpolated
// the short way across ±180°.
std::optional<PingPosition> PositionAt(const TimedFix* before, const TimedFix* after, double t,
                                       double window = 2.0);
