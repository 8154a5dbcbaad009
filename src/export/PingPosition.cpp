#include "export/PingPosition.h"

#include <cmath>

namespace {

bool Finite(const TimedFix& f) {
    return std::isfinite(f.t) && std::isfinite(f.latitude) && std::isfinite(f.longitude);
}

// `degrees` brought into [-180, 180).
double WrapLongitude(double degrees) {
    double wrapped = std::fmod(degrees + 180.0, 360.0);
    if (wrapped < 0.0) {
        wrapped += 360.0;
    }
    return wrapped - 180.0;
}

}  // namespace

std::optional<PingPosition> PositionAt(const TimedFix* before, const TimedFix* after, double t,
                                       double window) {
    if (!std::isfinite(t) || !std::isfinite(window) || window < 0.0) {
        return std::nullopt;
    }
    // A fix on the wrong side of t, or with a value that is not a number, is
    // not one the rule may use.
    if (before && (!Finite(*before) || before->t > t)) {
        before = nullptr;
    }
    if (after && (!Finite(*after) || after->t <= t)) {
        after = nullptr;
    }
    const bool beforeRecent = before && t - before->t <= window;
    const bool afterRecent = after && after->t - t <= window;
    if (beforeRecent && afterRecent) {
        const double span = after->t - before->t;  // positive: after->t > t >= before->t
        const double f = (t - before->t) / span;
        const double lonStep = WrapLongitude(after->longitude - before->longitude);
        PingPosition p;
        p.latitude = before->latitude + f * (after->latitude - before->latitude);
        p.longitude = WrapLongitude(before->longitude + f * lonStep);
        p.fixAge = std::fmin(t - before->t, after->t - t);
        p.interpolated = true;
        return p;
    }
    if (beforeRecent) {
        return PingPosition{before->latitude, before->longitude, t - before->t, false};
    }
    return std::nullopt;
}
