/*
 * Maps the speed codes of PlaybackSpeed.h to menu and status texts and to per-ping waits.
 * PacedDelay and RealTimeDelay give the wait after a ping. PlaybackRedrawDue throttles echogram
 * redraws by ping count at the normal pace and by steady-clock time otherwise.
 */
#include "playback/PlaybackSpeed.h"

namespace {

constexpr int64_t kFastRedrawMs = 100;

}  // namespace

const char* PlaybackSpeedName(int32_t speed)
{
    switch (speed) {
    case kNormalPace:
        return "Normal pace";
    case 2:
        return "2x";
    case 5:
        return "5x";
    case 20:
        return "20x";
    case kFastestPace:
        return "As fast as possible";
    case kRealTimePace:
        return "Real time";
    default:
        return "";
    }
}

const char* PlaybackSpeedShort(int32_t speed)
{
    switch (speed) {
    case kNormalPace:
        return "1x";
    case kFastestPace:
        return "max";
    case kRealTimePace:
        return "real time";
    default:
        return PlaybackSpeedName(speed);
    }
}

int32_t PacedDelay(int32_t normalMs, int32_t speed)
{
    if (speed == kFastestPace)
        return 0;
    // Integer division: 1000 ms at 20x gives 50 ms.
    if (speed == 2 || speed == 5 || speed == 20)
        return normalMs / speed;
    return normalMs;
}

int32_t RealTimeDelay(double previousSecondsOfDay, double secondsOfDay, int32_t normalMs)
{
    constexpr double kDay = 86400.0;
    constexpr double kLongestWaitMs = 10000.0;
    if (!(previousSecondsOfDay >= 0.0) || !(secondsOfDay >= 0.0))
        return normalMs;
    double d = secondsOfDay - previousSecondsOfDay;
    // Example: previous 86399.5 and now 0.2 give -86399.3, which is below -43200, so 86400 is
    // added to get 0.7 s and a 700 ms wait.
    if (d < -kDay / 2)
        d += kDay;
    if (d < 0.0)
        return normalMs;
    const double ms = d * 1000.0;
    return static_cast<int32_t>(ms < kLongestWaitMs ? ms + 0.5 : kLongestWaitMs);
}

bool PlaybackRedrawDue(int32_t speed, int32_t lastPing, int64_t nowMs, int64_t& lastRedrawMs)
{
    // PacedDelay returns 1000 for the real-time pace and for any unknown code as well, so those
    // redraw by ping count like the normal pace.
    if (speed == kNormalPace || PacedDelay(1000, speed) == 1000)
        return lastPing % 5 == 0;
    // A steady time earlier than the last redraw redraws at once and restarts the interval.
    if (nowMs - lastRedrawMs < kFastRedrawMs && nowMs >= lastRedrawMs)
        return false;
    lastRedrawMs = nowMs;
    return true;
}
