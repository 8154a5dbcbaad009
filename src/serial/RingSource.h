#pragma once
// The reader side of a channel's ring as a line source: the bytes waiting
// now, and the oldest of them taken one at a time or a piece at a time.

#include <cstdint>

#include "serial/CCommPort.h"

struct RingSource {
    CCommPort& channel;
    int32_t Waiting() const { return channel.QueueUsed(); }
    bool Take(unsigned char& byte) { return channel.TakeByte(byte); }
    int32_t Peek(const unsigned char*& data) const { return channel.PeekSpan(data); }
    void Drop(int32_t count) { channel.DiscardQueued(count); }
};
