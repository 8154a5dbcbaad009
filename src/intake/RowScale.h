#pragma once
// What a stored ping row needs to be placed in depth: the size of one slot
// and how many slots the ping filled. A row keeps the scale of the ping that
// wrote it, so a later change of range or output mode does not stretch or
// squeeze the older pings.

#include <cstdint>

#include "intake/PingHistoryShape.h"

struct RowScale {
    // Millimetres of depth per slot; 0 when unknown (the row is then drawn at
    // the display's own scale).
    float slotMm = 0.0f;
    // Slots holding the ping's data; the depth below them shows no data.
    int32_t dataSlots = kPingHistorySlots;
    // The whole number of samples slotMm was divided out of (range /
    // samples); 0 when slotMm is the instrument's own resolution. The slot
    // size then carries that division's rounding.
    int32_t fromSamples = 0;
    bool operator==(const RowScale&) const = default;
};

// Range above which every echosounder sample fills two slots.
inline constexpr int32_t kDoubleSlotRange_mm = 45000;

// Millimetres per slot of a ping with slot size `resolution` (mm per sample)
// at `range_mm`: half a sample above 45000 mm, where a sample fills two slots.
inline float SlotMillimetres(float resolution, int32_t range_mm)
{
    return range_mm > kDoubleSlotRange_mm ? resolution / 2.0f : resolution;
}
