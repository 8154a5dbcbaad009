/*
 * Maps a pointer position over the echogram to a ping counter, a depth and a stored sample slot,
 * and formats the readout line from them. Each mapping returns -1 or nothing outside what is
 * shown.
 */
#include "display/PointerReadout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "display/FrameLayout.h"
#include "intake/PingHistoryShape.h"

int32_t PingCounterAtColumn(int x, int32_t lastPing, int width)
{
    const int newest = width - kEchogramRightMargin - 1;
    if (x < kEchogramLeft || x > newest)
        return -1;
    // With W 800 the newest column is 649, so x 600 lies 49 back and shows lastPing - 50. Columns
    // beyond the stored rows, or before ping 0, read -1. The 64-bit arithmetic keeps lastPing - 1
    // - back from overflowing.
    const int64_t back = newest - x;
    const int64_t shown = std::min<int64_t>(width - kEchogramRightMargin - kEchogramLeft, kPingRowsInUse);
    const int64_t ping = static_cast<int64_t>(lastPing) - 1 - back;
    if (back >= shown || ping < 0)
        return -1;
    return static_cast<int32_t>(ping);
}

double DepthAtPixelRow(int y, int height, float rangeM)
{
    const int rows = height - kEchogramTop - kEchogramBottomMargin;
    if (y < kEchogramTop || y >= height - kEchogramBottomMargin || rows <= 0 || !(rangeM > 0.0f))
        return -1.0;
    // With H 600 and 50 m there are 540 rows, so row 84 reads 54 * 50 / 540 = 5 m.
    return static_cast<double>(y - kEchogramTop) * static_cast<double>(rangeM) / rows;
}

std::optional<int32_t> SlotAtPixelRow(int y, double depthM, const RowScale& scale,
                                      float displaySlotsPerRow)
{
    if (depthM < 0.0)
        return std::nullopt;
    double slot = 0.0;
    // At 20 mm per slot, a depth of 5 m is slot 250.
    if (scale.slotMm > 0.0f)
        slot = depthM * 1000.0 / static_cast<double>(scale.slotMm);
    else
        slot = static_cast<double>(y - kEchogramTop) * static_cast<double>(displaySlotsPerRow);
    // The slot is truncated. A slot past the row's data or past the history's width gives nothing.
    if (!std::isfinite(slot) || slot >= std::min(scale.dataSlots, kPingHistorySlots))
        return std::nullopt;
    return static_cast<int32_t>(slot);
}

std::string PointerReadoutText(const PointerReadout& readout)
{
    char text[160];
    int at = std::snprintf(text, sizeof text, "Ping %d", readout.pingNumber);
    if (readout.secondsOfDay >= 0.0) {
        const long s = static_cast<long>(readout.secondsOfDay) % 86400;
        at += std::snprintf(text + at, sizeof text - static_cast<size_t>(at), "  %02ld:%02ld:%02ld",
                            s / 3600, s / 60 % 60, s % 60);
    }
    at += std::snprintf(text + at, sizeof text - static_cast<size_t>(at), "  %.2f m", readout.depthM);
    if (readout.sample)
        std::snprintf(text + at, sizeof text - static_cast<size_t>(at), "  amplitude %d", *readout.sample);
    else
        std::snprintf(text + at, sizeof text - static_cast<size_t>(at), "  no data");
    return text;
}
