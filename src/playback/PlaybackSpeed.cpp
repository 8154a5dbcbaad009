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
    default:
        return "";
    }
}

int32_t PacedDelay(int32_t normalMs, int32_t speed)
{
    if (speed == kFastestPace)
        return 0;
    if (speed == 2 || speed == 5 || speed == 20)
        return normalMs / speed;
    return normalMs;
}

bool PlaybackRedrawDue(int32_t speed, int32_t lastPing, int64_t nowMs, int64_t& lastRedrawMs)
{
    if (speed == kNormalPace || PacedDelay(1000, speed) == 1000)
        return lastPing % 5 == 0;
    if (nowMs - lastRedrawMs < kFastRedrawMs && nowMs >= lastRedrawMs)
        return false;
    lastRedrawMs = nowMs;
    return true;
}
