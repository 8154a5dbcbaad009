#pragma once
// A sounding's position from the GPS fixes around its time. Between two
// fixes at most kMaxFixSpan seconds apart the position is interpolated; in
// a longer outage, and after the last fix, a ping has no position: the boat
// moves metres a second, and every ping of an outage put on its last fix
// would stack soundings on one point.

#include <optional>

#include "export/PingPosition.h"

inline constexpr double kMaxFixSpan = 5.0;  // seconds

// `before`: the newest fix at or before t; `after`: the oldest fix after t
// (either may be null). A ping at a fix's own time takes that fix.
std::optional<PingPosition> SoundingPositionAt(const TimedFix* before, const TimedFix* after,
                                               double t);
