#pragma once
// Cutting the instrument's bytes into lines at LF, by the rules of the
// receive dispatch, without Qt or the controller:
//
// - the count of waiting bytes is taken once; at most that many are taken;
// - nothing is taken while the previous line still waits for its processor;
// - each byte taken counts in `bytesIn` (which stops at the int32 maximum)
//   and is stored in the line buffer;
// - at LF the line (LF included, NUL after it when there is room) is handed
//   over; the drain then stops when fewer than kResumeThreshold bytes were
//   waiting at that moment;
// - kLineLimit bytes without LF are dropped and a new line starts; so is a
//   partial line whose length is outside the buffer on entry;
// - when the source runs empty before the count is reached (its read index
//   was moved on while a line was processed) taking stops: no byte that was
//   never received enters a line.

#include <cstdint>
#include <limits>

#include "intake/LineBytes.h"

inline constexpr int32_t kResumeThreshold = 60;

// The line buffer and its counters, owned by the caller.
struct LineAssemblyState {
    char* buf;          // kLineLimit bytes
    int32_t& len;       // bytes gathered, 0..kLineLimit
    int32_t& ready;     // 1 while a complete line waits for the processor
    int32_t& bytesIn;   // bytes taken so far
};

// Source: int32_t Waiting() (bytes waiting now) and bool Take(unsigned char&).
// OnLine: called with `ready` set to 1 and the line in the buffer; it is
// expected to consume the line (and clear `ready`) before it returns.
// Returns the count of waiting bytes taken at the start.
template <class Source, class OnLine>
int32_t AssembleLines(Source& source, LineAssemblyState state, OnLine&& onLine)
{
    const int32_t count = source.Waiting();
    if (state.ready != 0)
        return count;
    // A length left outside the buffer (a playback stopped on the last byte
    // of an over-long line) starts a new line instead of writing past it.
    if (state.len < 0 || state.len >= kLineLimit)
        state.len = 0;
    for (int32_t i = 0; i < count; ++i) {
        unsigned char byte = 0;
        if (!source.Take(byte))
            return count;
        // The count stops at its largest value instead of turning negative
        // after 2 GiB of one session.
        if (state.bytesIn < std::numeric_limits<int32_t>::max())
            ++state.bytesIn;
        const char ch = static_cast<char>(byte);
        StoreLineByte(state.buf, kLineLimit, state.len, ch);
        if (FinishLineByte(state.buf, kLineLimit, state.len, ch)) {
            const int32_t rest = source.Waiting();
            state.ready = 1;
            onLine();
            state.len = 0;
            if (rest < kResumeThreshold)
                return count;
        }
    }
    return count;
}
