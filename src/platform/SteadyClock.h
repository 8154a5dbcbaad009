#pragma once
// Milliseconds of a clock that never steps back (setting the wall clock does
// not move it), for intervals: repaint pacing, idle time, the age of a fix.

#include <chrono>
#include <cstdint>

inline int64_t SteadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
