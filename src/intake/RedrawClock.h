#pragma once
// The redraw clock of a ping branch: the echogram is redrawn at most once
// per two whole seconds of a clock that never steps back, so setting the
// wall clock (NTP, or from GPS at sea) cannot stop the live redraws.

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
