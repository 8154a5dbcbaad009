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

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <cstring>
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

// A source that also lends its oldest bytes a piece at a time:
// int32_t Peek(const unsigned char*& data) (the bytes lying in one piece, 0
// when empty) and void Drop(int32_t n) (the first n of them are taken).
template <class Source>
concept SpanLineSource = requires(Source& source, const unsigned char*& data, int32_t n) {
    { source.Peek(data) } -> std::convertible_to<int32_t>;
    source.Drop(n);
};

// Adds `n` taken bytes to the count, which stops at its largest value
// instead of turning negative after 2 GiB of one session.
inline void CountBytesIn(int32_t& bytesIn, int32_t n)
{
    bytesIn = bytesIn > std::numeric_limits<int32_t>::max() - n
                  ? std::numeric_limits<int32_t>::max()
                  : bytesIn + n;
}

// Whether bytes may be taken now: not while the last line still waits. A
// length left outside the buffer (a playback stopped on the last byte of an
// over-long line) starts a new line instead of writing past it.
inline bool ReadyToTake(LineAssemblyState& state)
{
    if (state.ready != 0)
        return false;
    if (state.len < 0 || state.len >= kLineLimit)
        state.len = 0;
    return true;
}

// Hands the completed line in the buffer to `onLine`; true when the drain
// stops there (fewer than kResumeThreshold bytes waited after the line).
template <class Source, class OnLine>
bool HandOverLine(Source& source, LineAssemblyState& state, OnLine& onLine)
{
    const int32_t rest = source.Waiting();
    state.ready = 1;
    onLine();
    state.len = 0;
    return rest < kResumeThreshold;
}

// The rules above for a source that lends its bytes in pieces: the bytes up
// to a LF are copied whole instead of byte by byte.
template <class Source, class OnLine>
int32_t AssembleSpans(Source& source, LineAssemblyState state, OnLine&& onLine)
{
    const int32_t count = source.Waiting();
    if (!ReadyToTake(state))
        return count;
    int32_t left = count;
    while (left > 0) {
        const unsigned char* data = nullptr;
        int32_t lent = source.Peek(data);
        if (lent <= 0)
            return count;
        lent = std::min(lent, left);
        const auto* lf = static_cast<const unsigned char*>(std::memchr(data, '\n', static_cast<size_t>(lent)));
        const int32_t chunk = lf ? static_cast<int32_t>(lf - data) + 1 : lent;
        // A line that fills the buffer without its LF restarts, so only its
        // last piece stays.
        for (int32_t at = 0; at < chunk;) {
            const int32_t piece = std::min(chunk - at, kLineLimit - state.len);
            std::memcpy(state.buf + state.len, data + at, static_cast<size_t>(piece));
            state.len += piece;
            at += piece;
            const bool lineEnd = lf && at == chunk;
            if (state.len >= kLineLimit && !lineEnd)
                state.len = 0;
        }
        source.Drop(chunk);
        left -= chunk;
        CountBytesIn(state.bytesIn, chunk);
        if (lf) {
            if (state.len < kLineLimit)
                state.buf[state.len] = '\0';
            if (HandOverLine(source, state, onLine))
                return count;
        }
    }
    return count;
}

// The rules above, one byte at a time.
template <class Source, class OnLine>
int32_t AssembleBytes(Source& source, LineAssemblyState state, OnLine&& onLine)
{
    const int32_t count = source.Waiting();
    if (!ReadyToTake(state))
        return count;
    for (int32_t i = 0; i < count; ++i) {
        unsigned char byte = 0;
        if (!source.Take(byte))
            return count;
        CountBytesIn(state.bytesIn, 1);
        const char ch = static_cast<char>(byte);
        StoreLineByte(state.buf, kLineLimit, state.len, ch);
        if (FinishLineByte(state.buf, kLineLimit, state.len, ch) &&
            HandOverLine(source, state, onLine))
            return count;
    }
    return count;
}

// Source: int32_t Waiting() (bytes waiting now) and bool Take(unsigned char&),
// and Peek and Drop where it lends its bytes in pieces. OnLine: called with
// `ready` set to 1 and the line in the buffer; it is expected to consume the
// line (and clear `ready`) before it returns. Returns the count of waiting
// bytes taken at the start.
template <class Source, class OnLine>
int32_t AssembleLines(Source& source, LineAssemblyState state, OnLine&& onLine)
{
    if constexpr (SpanLineSource<Source>)
        return AssembleSpans(source, state, onLine);
    else
        return AssembleBytes(source, state, onLine);
}
