#pragma once
// Playback speeds beyond the normal pace: the per-ping waits shortened by a
// factor, or none at all; and when the echogram is redrawn then.

#include <cstdint>

// Speeds as kept in the controller: the factor over the normal pace, 0 for
// "as fast as possible", or the recording's own pace (from its time stamps).
inline constexpr int32_t kNormalPace = 1;
inline constexpr int32_t kFastestPace = 0;
inline constexpr int32_t kRealTimePace = -1;
inline constexpr int32_t kPlaybackSpeeds[] = {kNormalPace, kRealTimePace, 2, 5, 20, kFastestPace};

// The wait after a ping played at the recording's own pace: the time from
// the previous ping's stamp to this one's (seconds of the day, across
// midnight), at most 10 s; `normalMs` when either stamp is unknown (below
// 0) or the time runs backwards.
int32_t RealTimeDelay(double previousSecondsOfDay, double secondsOfDay, int32_t normalMs);

// The menu text of a speed.
const char* PlaybackSpeedName(int32_t speed);
// The speed in a few letters for the status lamp: "1x", "5x", "max", "real time".
const char* PlaybackSpeedShort(int32_t speed);

// The wait after a played ping: `normalMs` at the normal pace (and for an
// unknown speed), divided by the factor, 0 when as fast as possible.
int32_t PacedDelay(int32_t normalMs, int32_t speed);

// Whether an echosounder ping of a playback redraws the echogram: at the
// normal pace every fifth ping (`lastPing` after its increment); at any
// other speed when at least 100 ms have passed since the last redraw, which
// `lastRedrawMs` then records.
bool PlaybackRedrawDue(int32_t speed, int32_t lastPing, int64_t nowMs, int64_t& lastRedrawMs);
