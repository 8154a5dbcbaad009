#include "survey/FixGap.h"

#include <cmath>

std::optional<PingPosition> SoundingPositionAt(const TimedFix* before, const TimedFix* after,
                                               double t)
{
    if (!before || !std::isfinite(t))
        return std::nullopt;
    if (before->t == t)
        return PositionAt(before, nullptr, t, 0.0);
    if (!after || !(after->t - before->t <= kMaxFixSpan))
        return std::nullopt;
    // Both fixes are within the span of t, so the rule interpolates.
    return PositionAt(before, after, t, kMaxFixSpan);
}
