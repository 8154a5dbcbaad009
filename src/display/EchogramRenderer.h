#pragma once
// The pixel arithmetic of the echogram layer: one column per ping, newest at
// the right edge, each pixel row the strongest or mean palette index of its
// span of slots; and the profile strip of the newest ping with the threshold
// marker. Qt-free: it writes into a PixelBuffer with precomputed colours.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "intake/PingHistoryShape.h"
#include "intake/RowScale.h"
#include "display/AmplitudeScale.h"
#include "display/EchogramKernels.h"
#include "display/PixelBuffer.h"

using PingRow = int32_t[kPingHistorySlots];

// Slots per pixel row: S / (H - 60) in single precision.
float SlotsPerPixelRow(int64_t samplesShown, int height);

// The slots of pixel row 30 + k: s0 = k * spp and s1 = (k + 1) * spp,
// truncated, s0 at most 14999 and s1 at most 15000 so no slot past the row's
// end is read. The pixel takes slot s0 twice and slots s0 + 1 .. s1 - 1.
struct SlotSpan {
    int32_t s0;
    int32_t s1;
};
std::vector<SlotSpan> PixelRowSpans(float slotsPerRow, int height);

// Row of PingHistory shown in column x: the last column (W - 151) shows the
// newest ping, row (lastPing - 1) mod 1000, each column to its left one ping
// older. Always 0..999, whatever lastPing is.
int32_t EchogramRowOf(int32_t lastPing, int x, int width);

struct EchogramStyle {
    float slotsPerRow = 1.0f;
    bool meanMode = false;
    bool linear = false;
    const uint32_t* colours = nullptr;  // 256 palette colours
    // Each row's own depth scale (one per store row), or none: then every
    // row is drawn at slotsPerRow with all its slots. With scales, a row
    // whose slot size differs from displaySlotMm (the depth of one of the
    // slotsPerRow slots; 0 when unknown) is stretched or squeezed to its
    // true depth, and the pixels below its data show no data.
    const RowScale* rowScales = nullptr;
    float displaySlotMm = 0.0f;
    // Per row, the slot from which on it holds only zeros, or none (every
    // slot may hold data). The kept columns read no slot past it.
    const int32_t* writtenSlots = nullptr;
};

// Slots per pixel row of a row drawn at `scale`: slotsPerRow when the row's
// slot size is unknown or the display's own, else scaled by their ratio.
float RowSlotsPerPixelRow(const EchogramStyle& style, const RowScale& scale);

// The leftmost column drawn: kEchogramLeft, or, on a display wider than the
// store has rows, the column of the oldest ping it holds; the columns left of
// it show no data rather than the same rows again.
int FirstShownColumn(int width);

enum class EchogramPath { Fastest, Plain };

// The echogram area (columns 40 .. W - 150, rows 30 .. H - 30) exists in a
// layer this big.
bool EchogramFits(const PixelBuffer& layer);

// Draws one ping row at a time as a pixel column of an echogram area that
// spans rows 30 .. H - 30 of a layer H pixels high: the spans and inner
// loops of the display's echogram, for any column. The palette indexes of a
// column can be kept and painted again in other colours.
class EchogramColumnPainter {
public:
    EchogramColumnPainter(const EchogramStyle& style, int height,
                          EchogramPath path = EchogramPath::Fastest);
    // Pixel rows of the column.
    int Rows() const { return m_Job.count; }
    // The palette index of each pixel row of `row`'s column into
    // indexes[0 .. Rows()); pixel rows from the first whose span starts at
    // or past `slots` get the index of an empty slot.
    void Indexes(const int32_t* row, uint8_t* indexes, int32_t slots = kPingHistorySlots) const;
    // Column x of `layer` in `colours` (256 entries) from Rows() indexes.
    void Paint(const PixelBuffer& layer, int x, const uint8_t* indexes, const uint32_t* colours) const;
    // Indexes, then Paint in the style's colours.
    void Draw(const PixelBuffer& layer, int x, const int32_t* row,
              int32_t slots = kPingHistorySlots) const;

private:
    uint8_t m_EmptyIndex;
    std::vector<SlotSpan> m_Spans;
    std::vector<uint64_t> m_Divisors;
    ColumnJob m_Job;
    ColumnKernel m_Kernel;
    bool m_Avx2;
    const uint32_t* m_Colours;
    mutable std::vector<uint8_t> m_Scratch;  // Draw's column of indexes
};

// One painter per row scale met: rows of the display's scale share the
// painter of slotsPerRow, rows recorded at another range their own.
class EchogramPainterSet {
public:
    EchogramPainterSet(const EchogramStyle& style, int height,
                       EchogramPath path = EchogramPath::Fastest);
    ~EchogramPainterSet();
    const EchogramColumnPainter& For(const RowScale& scale);
    // Pixel rows of every painter's column.
    int Rows() const { return m_Rows; }

private:
    EchogramStyle m_Style;
    int m_Height;
    EchogramPath m_Path;
    int m_Rows;
    std::vector<std::pair<float, std::unique_ptr<EchogramColumnPainter>>> m_Painters;
};

// Draws the echogram area (columns 40 .. W - 150, rows 30 .. H - 30) from
// rows 0..999 of `history`, each row at its scale when the style has them. `Plain` keeps to the portable inner loops.
void DrawEchogramColumns(const PixelBuffer& layer, const PingRow* history, int32_t lastPing,
                         const EchogramStyle& style, EchogramPath path = EchogramPath::Fastest);

// The same picture by the rule written out plainly: the scale formula for
// every slot, a single-precision sum. The yardstick for the fast version.
void DrawEchogramColumnsByFormula(const PixelBuffer& layer, const PingRow* history,
                                  int32_t lastPing, const EchogramStyle& style);

// Column offset of the threshold marker in the profile strip: Threshold
// percent of full scale, scaled like a sample (dB: not clamped to 255), a
// quarter pixel per index.
int32_t ThresholdMarkerOffset(int32_t threshold, bool linear);

// The profile strip of `row` (the newest ping) from column W - 142: the
// trace joined row to row, grey companions on the linear scale, the dashed
// threshold marker over it.
void DrawProfileStrip(const PixelBuffer& layer, const PingRow& row, int32_t threshold,
                      const EchogramStyle& style);

// The column of the ping with counter `ping` when the newest shown is
// `lastPing` - 1 (the last column, W - 151); -1 when it is not shown.
int EchogramColumnOf(int32_t ping, int32_t lastPing, int width);

// A dashed light line down column x of the echogram area: drawn in the
// column before a played file's first ping, where its pings begin.
void DrawSessionMarker(const PixelBuffer& layer, int x);
