#pragma once
// The redraw clock of a ping branch, on a clock that never steps back, so
// setting the wall clock (NTP, or from GPS at sea) cannot stop the live
// redraws. Live pings are drawn as they arrive, at most 20 times a second;
// slow machines may keep to one redraw per two whole seconds.

#include <chrono>
#include <cstdint>

// Whole seconds of the steady clock.
inline int64_t RedrawClockSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// True (and `clock` moved to `now`) when at least two whole seconds lie
// between `clock` and `now`.
inline bool RedrawDue(int64_t now, int64_t& clock)
{
    if (now - clock > 1) {
        clock = now;
        return true;
    }
    return false;
}

// How often live pings redraw the echogram.
enum class RedrawPace {
    EachPing,         // every ping, at most once per kEachPingRedrawMs
    EveryTwoSeconds,  // at most once per two whole seconds
};

inline constexpr int64_t kEachPingRedrawMs = 50;

// Milliseconds of the steady clock.
inline int64_t RedrawClockMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// True (and `clockMs` moved to `nowMs`) when the last redraw is at least
// kEachPingRedrawMs ago; a clock of 0 is always due.
inline bool RedrawDueEachPing(int64_t nowMs, int64_t& clockMs)
{
    if (clockMs == 0 || nowMs - clockMs >= kEachPingRedrawMs) {
        clockMs = nowMs;
        return true;
    }
    return false;
}

// The live rule of `pace` on the clock of a branch (seconds while every two
// seconds, milliseconds while each ping: a change of pace zeroes the clocks).
inline bool LiveRedrawDue(RedrawPace pace, int64_t& clock)
{
    if (pace == RedrawPace::EveryTwoSeconds)
        return RedrawDue(RedrawClockSeconds(), clock);
    return RedrawDueEachPing(RedrawClockMilliseconds(), clock);
}
