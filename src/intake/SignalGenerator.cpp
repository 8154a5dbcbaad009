/*
 * Builds test echo rows and detects the echo in a row. OverlayTestMarker writes a small pattern
 * into a received row. WriteSyntheticPing replaces a row's first 1000 slots with a made-up ping
 * whose bottom echo moves with the ping number. DetectEcho finds the first slot above a threshold
 * beyond 1 m and the peak that follows it.
 */
#include "intake/SignalGenerator.h"

#include <algorithm>
#include <iterator>

#include "intake/PingHistoryShape.h"
#include "platform/NumberReading.h"
#include "intake/PingRows.h"

void OverlayTestMarker(int32_t* row, int32_t lastPing)
{
    static constexpr int32_t kNearBottom[] = {800, 801, 802, 803, 804, 704, 604,
                                              504, 404, 304, 204, 104, 54};
    static constexpr int32_t kNearSurface[] = {800, 901, 962, 903, 904, 804, 704,
                                               604, 504, 404, 304, 204, 104, 54};
    // Ping 7 (7 mod 5 = 2) puts the pattern at slots 893..905; ping 10 puts it at 120 - (5 mod 20)
    // = 115 through 128.
    if (PositiveModulo(lastPing, 5) != 0)
        std::copy(std::begin(kNearBottom), std::end(kNearBottom),
                  row + 900 - PositiveModulo(lastPing, 20));
    else
        std::copy(std::begin(kNearSurface), std::end(kNearSurface),
                  row + 120 - PositiveModulo(lastPing / 2, 20));
}

void WriteSyntheticPing(int32_t* row, int32_t lastPing)
{
    static constexpr int32_t kTransmitPulse[] = {18,  326, 489, 532, 531, 518, 528,
                                                 475, 165, 30,  4,   2,   1};
    static constexpr int32_t kEchoTrain[] = {
        // reverberation, slots d+14 .. d+68
        2, 1, 2, 1, 2, 2, 2, 1, 2, 1, 2, 1, 2, 1, 1, 2, 2, 2, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1,
        2, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 2, 1, 2, 1, 2, 2, 2, 1, 2, 2, 2,
        // bottom echo, slots d+69 .. d+78
        499, 603, 470, 141, 26, 235, 337, 112, 21, 3,
        // tail, slots d+79 .. d+119
        1, 2, 4, 8, 10, 12, 15, 17, 20, 22, 40, 32, 33, 34, 17, 34, 17, 34, 17, 34, 35, 18,
        34, 50, 65, 82, 97, 114, 129, 146, 162, 146, 130, 114, 97, 82, 65, 50, 33, 18, 2};
    static_assert(std::size(kEchoTrain) == 106);

    constexpr int kSyntheticSlots = 1000;
    // d = lastPing mod 800 shifts the echo train, so it ends no later than slot 799 + 119 = 918,
    // inside the 1000 cleared slots.
    const auto d = static_cast<int32_t>(PositiveModulo(lastPing, 800));
    std::fill(row, row + kSyntheticSlots, 0);
    std::copy(std::begin(kTransmitPulse), std::end(kTransmitPulse), row + 1);
    std::copy(std::begin(kEchoTrain), std::end(kEchoTrain), row + d + 14);
    // Doubling with a cap at 1023: a table value of 489 becomes 978, and 532 becomes 1023.
    for (int i = 0; i < kSyntheticSlots; ++i)
        row[i] = std::min(2 * row[i], 1023);
}

EchoDetection DetectEcho(const int32_t* row, int32_t filled, int32_t threshold,
                         int32_t range_mm)
{
    EchoDetection result;
    const int32_t n = std::min(filled, kPingHistorySlots);
    if (n <= 0)
        return result;
    const int32_t level = TruncateToInt32(threshold * 10.0);
    // Millimetres per slot: a range of 20000 mm over 1000 slots gives 20 mm, so the search starts
    // at slot 50.
    const float step = static_cast<float>(range_mm) / static_cast<float>(n);
    // The search starts 1 m from the transducer. A range of 0 or less gives
    // no distance per slot: nothing is searched then.
    const int32_t start = step > 0.0f ? std::max(TruncateToInt32(1000.0 / step), 0) : n;
    int32_t found = 0;
    for (int32_t i = start; i < n; ++i) {
        if (row[i] > level) {
            found = i;
            break;
        }
    }
    // When no slot passes the level, found stays 0, so the altitude is 0 and the peak climb starts
    // at slot 0.
    result.altLoc_mm = step * static_cast<float>(found);
    int32_t maxAm = 0;
    // Climbs only while the values do not fall, so maxAm is the first peak from the echo onset,
    // not the row's maximum.
    for (int32_t j = found; j < n && row[j] >= maxAm; ++j)
        maxAm = row[j];
    // Scaled by 100/1024: a peak of 1023 gives 99.
    result.maxAm = TruncateToInt32(maxAm * 100.0 * 0.0009765625);
    return result;
}
