#pragma once
// What the pointer over the echogram reads: the ping in its column, the depth
// of its pixel row on the depth axis and the ping's sample at that depth.

#include <cstdint>
#include <optional>
#include <string>

#include "intake/RowScale.h"

// The ping counter shown in column x of a display `width` wide whose newest
// column shows lastPing - 1; -1 outside the echogram or before the first ping.
int32_t PingCounterAtColumn(int x, int32_t lastPing, int width);
// Depth in metres of pixel row y on an axis of `rangeM` over the echogram's
// rows; below 0 outside them.
double DepthAtPixelRow(int y, int height, float rangeM);
// The slot of a stored row at pixel row y: by the row's own slot size when
// it has one (depthM on the axis), else by the display's slots per pixel row.
// Nothing below the row's data.
std::optional<int32_t> SlotAtPixelRow(int y, double depthM, const RowScale& scale,
                                      float displaySlotsPerRow);

struct PointerReadout {
    int32_t pingNumber = 0;
    double secondsOfDay = -1.0;  // below 0: unknown
    double depthM = 0.0;
    std::optional<int32_t> sample;  // nothing below the ping's data
};

// "Ping 57  14:03:21  8.23 m  amplitude 512" ("no data" below the ping's data).
std::string PointerReadoutText(const PointerReadout& readout);
