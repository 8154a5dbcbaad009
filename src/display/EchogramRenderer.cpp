/*
 * Turns a ring of ping rows into echogram pixels: each picture column shows one ping row, picked
 * from lastPing by EchogramRowOf, and each pixel row the strongest or mean palette index over a
 * span of slots from PixelRowSpans. An EchogramColumnPainter fixes the spans, per-span divisors,
 * kernel and index table for one slots-per-pixel-row rate. An EchogramPainterSet keeps one painter
 * per rate met, since rows of another slot size need other spans. DrawEchogramColumns draws every
 * shown column through a fresh set, while DrawEchogramColumnsByFormula computes each pixel
 * directly with PaletteIndex. The profile strip, threshold marker, session marker and
 * ping-to-column lookup share the same frame constants.
 */
#include "display/EchogramRenderer.h"

#include <algorithm>
#include <cmath>

#include "display/EchogramKernels.h"
#include "display/FrameLayout.h"
#include "display/Palette.h"

namespace {

constexpr int32_t kLastSlot = kPingHistorySlots - 1;
constexpr uint32_t kCompanionGrey = PackRgb(155, 155, 155);
constexpr uint32_t kMarkerYellow = PackRgb(255, 255, 0);
constexpr uint32_t kMarkerBlack = PackRgb(0, 0, 0);
constexpr float kStripFactor = 0.25f;  // 64 pixels for 256 indexes
constexpr int32_t kStripWidth = 64;

// Truncates a non-negative slot position toward zero, no further than `cap`.
int32_t SlotAt(float position, int32_t cap)
{
    // The negated test also sends NaN to `cap`; negative positions give slot 0.
    if (!(position < static_cast<float>(cap)))
        return cap;
    return position > 0.0f ? static_cast<int32_t>(position) : 0;
}

}  // namespace

int FirstShownColumn(int width)
{
    // At most kPingRowsInUse columns end at the right margin, one per history row, and never left
    // of kEchogramLeft.
    return std::max(kEchogramLeft, width - kEchogramRightMargin - kPingRowsInUse);
}

bool EchogramFits(const PixelBuffer& layer)
{
    // Strictly greater, so at least one column and one pixel row remain inside the frame.
    return layer.width > kEchogramLeft + kEchogramRightMargin &&
           layer.height > kEchogramTop + kEchogramBottomMargin;
}

float SlotsPerPixelRow(int64_t samplesShown, int height)
{
    // Example: 6000 samples shown at height 488 give 6000 / 428, about 14.02 slots per pixel row.
    return static_cast<float>(samplesShown) / static_cast<float>(height - 60);
}

std::vector<SlotSpan> PixelRowSpans(float slotsPerRow, int height)
{
    std::vector<SlotSpan> spans;
    for (int y = kEchogramTop; y < height - kEchogramBottomMargin; ++y) {
        // A span covers slots s0..s1-1; the kernels read s0 once more, so a mean divides by s1 -
        // s0 + 1. Example: 2.5 slots per row at y - 30 = 4 gives s0 = 10, s1 = 12. At rates below
        // one slot, neighbouring spans can share s0.
        spans.push_back(SlotSpan{SlotAt(static_cast<float>(y - 30) * slotsPerRow, kLastSlot),
                                 SlotAt(static_cast<float>(y - 29) * slotsPerRow, kPingHistorySlots)});
    }
    return spans;
}

int32_t EchogramRowOf(int32_t lastPing, int x, int width)
{
    // The rightmost column shows ping lastPing - 1; the double modulo keeps negative pings in
    // range, so ping -3 lands on row kPingRowsInUse - 3.
    const int64_t ping = static_cast<int64_t>(lastPing) + x - (width - kEchogramRightMargin);
    return static_cast<int32_t>(((ping % kPingRowsInUse) + kPingRowsInUse) % kPingRowsInUse);
}

float RowSlotsPerPixelRow(const EchogramStyle& style, const RowScale& scale)
{
    // A missing, zero or NaN slot size on either side falls back to the display's own rate.
    if (!(scale.slotMm > 0.0f) || !(style.displaySlotMm > 0.0f))
        return style.slotsPerRow;
    const double ratio = static_cast<double>(style.displaySlotMm) / static_cast<double>(scale.slotMm);
    // The same slot size give or take rounding is the display's own scale,
    // so its pixels stay exactly those of the single-scale rule. A slot size
    // divided out of a whole number of samples N differs from the
    // resolution it stands for by up to 1/N of itself (20 m in 2666 samples
    // is 7.5019 mm for 7.5 mm).
    const double rounding = scale.fromSamples > 0 ? 1.0 / scale.fromSamples : 0.0;
    // Example: 7.5019 mm against 7.5 mm from 2666 samples differs by about 1/4000, inside 1/2666,
    // so the display's rate is kept.
    if (std::fabs(ratio - 1.0) < 1.0e-6 + rounding)
        return style.slotsPerRow;
    // A row whose slots are half the display slot's size gives a ratio of 2, twice the slots per
    // pixel row.
    const double spp = static_cast<double>(style.slotsPerRow) * ratio;
    // Infinite, NaN or larger rates are held to one whole row per pixel row.
    if (!std::isfinite(spp) || spp > static_cast<double>(kPingHistorySlots))
        return static_cast<float>(kPingHistorySlots);
    return static_cast<float>(spp);
}

// The empty index is amplitude 0's index on the chosen scale; the kernel is Max unless mean mode,
// and AVX2 is used only on the fastest path where the processor has it.
EchogramColumnPainter::EchogramColumnPainter(const EchogramStyle& style, int height,
                                             EchogramPath path)
    : m_EmptyIndex(static_cast<uint8_t>(IndexTableFor(style.linear)(0))),
      m_Spans(PixelRowSpans(style.slotsPerRow, height)),
      m_Kernel(!style.meanMode ? ColumnKernel::Max
               : style.linear  ? ColumnKernel::MeanLinear
                               : ColumnKernel::MeanTable),
      m_Avx2(path == EchogramPath::Fastest && Avx2Available()),
      m_Colours(style.colours),
      m_Scratch(m_Spans.size())
{
    const IndexTable& table = IndexTableFor(style.linear);
    // One exact multiplier per pixel row replaces the division of the mean.
    m_Divisors.reserve(m_Spans.size());
    // One multiplier per span for its s1 - s0 + 1 summed terms, the first slot counted twice.
    for (const SlotSpan& span : m_Spans)
        m_Divisors.push_back(DivisionMultiplier(span.s1 - span.s0 + 1));
    // A template job: Indexes fills in the row and output for each call.
    m_Job.divisors = m_Divisors.data();
    m_Job.spans = m_Spans.data();
    m_Job.count = static_cast<int>(m_Spans.size());
    m_Job.table = table.Data();
    m_Job.table8 = table.Bytes();
}

void EchogramColumnPainter::Indexes(const int32_t* row, uint8_t* indexes, int32_t slots) const
{
    ColumnJob job = m_Job;
    job.row = row;
    job.out = indexes;
    // Example: slots = 3000 at 10 slots per pixel row leaves spans from pixel row 300 on, whose s0
    // >= 3000, to the empty index; a negative count empties every span.
    if (slots < kPingHistorySlots) {
        // Spans start in slot order: those from `slots` on hold no data.
        const auto end = std::lower_bound(m_Spans.begin(), m_Spans.end(), std::max(slots, 0),
                                          [](const SlotSpan& span, int32_t s) { return span.s0 < s; });
        job.count = static_cast<int>(end - m_Spans.begin());
        std::fill(indexes + job.count, indexes + m_Job.count, m_EmptyIndex);
    }
    if (m_Avx2)
        DrawColumnAvx2(job, m_Kernel);
    else
        DrawColumnPlain(job, m_Kernel);
}

void EchogramColumnPainter::Paint(const PixelBuffer& layer, int x, const uint8_t* indexes,
                                  const uint32_t* colours) const
{
    // An off-layer column or a layer shorter than the spans draws nothing.
    if (x < 0 || x >= layer.width || layer.height < kEchogramTop + m_Job.count)
        return;
    uint32_t* out = layer.Row(kEchogramTop) + x;
    for (int k = 0; k < m_Job.count; ++k, out += layer.stride)
        *out = colours[indexes[k]];
}

void EchogramColumnPainter::Draw(const PixelBuffer& layer, int x, const int32_t* row,
                                 int32_t slots) const
{
    // The painter's own scratch holds the indexes only for this call.
    Indexes(row, m_Scratch.data(), slots);
    Paint(layer, x, m_Scratch.data(), m_Colours);
}

EchogramPainterSet::EchogramPainterSet(const EchogramStyle& style, int height, EchogramPath path)
    : m_Style(style), m_Height(height), m_Path(path)
{
    // The first painter serves the style's own rate; all later painters share its height and so
    // its row count.
    m_Painters.emplace_back(style.slotsPerRow,
                            std::make_unique<EchogramColumnPainter>(style, height, path));
    m_Rows = m_Painters.front().second->Rows();
}

EchogramPainterSet::~EchogramPainterSet() = default;

const EchogramColumnPainter& EchogramPainterSet::For(const RowScale& scale)
{
    const float spp = RowSlotsPerPixelRow(m_Style, scale);
    // Painters are found by exact float rate; each sits behind a unique_ptr, so a reference
    // returned earlier stays valid when the vector grows.
    for (const auto& [key, painter] : m_Painters) {
        if (key == spp)
            return *painter;
    }
    EchogramStyle style = m_Style;
    style.slotsPerRow = spp;
    m_Painters.emplace_back(spp, std::make_unique<EchogramColumnPainter>(style, m_Height, m_Path));
    return *m_Painters.back().second;
}

void DrawEchogramColumns(const PixelBuffer& layer, const PingRow* history, int32_t lastPing,
                         const EchogramStyle& style, EchogramPath path)
{
    if (!EchogramFits(layer))
        return;
    // A fresh set per call: nothing is kept between calls, unlike EchogramColumnCache.
    EchogramPainterSet painters(style, layer.height, path);
    const RowScale plain;
    for (int x = FirstShownColumn(layer.width); x < layer.width - kEchogramRightMargin; ++x) {
        const int32_t r = EchogramRowOf(lastPing, x, layer.width);
        const RowScale& scale = style.rowScales ? style.rowScales[r] : plain;
        // Each column uses its own row's scale, and only that row's data slots are read.
        painters.For(scale).Draw(layer, x, history[r], scale.dataSlots);
    }
}

void DrawEchogramColumnsByFormula(const PixelBuffer& layer, const PingRow* history,
                                  int32_t lastPing, const EchogramStyle& style)
{
    if (!EchogramFits(layer))
        return;
    const float spp = style.slotsPerRow;
    for (int x = kEchogramLeft; x < layer.width - kEchogramRightMargin; ++x) {
        // The row wraps by 1000; adding 10000 keeps the dividend non-negative for columns up to
        // 10000 pings before lastPing.
        const int32_t row = (lastPing - (layer.width - kEchogramRightMargin) + x + 10000) % 1000;
        for (int y = kEchogramTop; y < layer.height - kEchogramBottomMargin; ++y) {
            // The same spans as PixelRowSpans, computed per pixel with the caps written out.
            int32_t s0 = static_cast<int32_t>(std::min(static_cast<float>(y - 30) * spp, 14999.0f));
            int32_t s1 = static_cast<int32_t>(std::min(static_cast<float>(y - 29) * spp, 15000.0f));
            int32_t m = PaletteIndex(history[row][s0], style.linear);
            float sum = static_cast<float>(m);
            for (int32_t i = s0; i < s1; ++i) {
                const int32_t v = PaletteIndex(history[row][i], style.linear);
                if (v >= m)
                    m = v;
                sum = sum + static_cast<float>(v);
            }
            const int32_t n = s1 - s0 + 1;
            // The float sum's truncated quotient, which the integer kernels' mean matches.
            const int32_t idx = style.meanMode ? static_cast<int32_t>(sum / static_cast<float>(n)) : m;
            layer.Set(x, y, style.colours[idx]);
        }
    }
}

int32_t ThresholdMarkerOffset(int32_t threshold, bool linear)
{
    // Percent to the 0..256 index range: 50 % gives 128, then a strip offset of 32 on the linear
    // scale; dB first passes four times that, on the amplitude range, through ScaleValue.
    float t = static_cast<float>(threshold) * 256.0f / 100.0f;
    if (!linear)
        t = ScaleValue(4.0f * t, false);
    const float offset = t * kStripFactor;
    // Huge offsets saturate; NaN fails the range test and gives -1000000, which hides the marker.
    if (!(offset > -1.0e6f && offset < 1.0e6f))
        return offset > 0.0f ? 1000000 : -1000000;
    return static_cast<int32_t>(offset);
}

void DrawProfileStrip(const PixelBuffer& layer, const PingRow& row, int32_t threshold,
                      const EchogramStyle& style)
{
    const int px0 = layer.width - kProfileOriginMargin;
    const IndexTable& index = IndexTableFor(style.linear);
    const uint32_t* colours = style.colours;
    // A threshold outside 0..100 % would put the marker over the echogram or
    // the colour bar; it is left out instead.
    const int32_t tx = ThresholdMarkerOffset(threshold, style.linear);
    const bool markerShown = tx >= 0 && tx <= kStripWidth;

    float acc = 0.0f;
    int32_t end = 0;
    int32_t prev = 0;
    for (int y = kEchogramTop; y < layer.height - kEchogramBottomMargin; ++y) {
        // Example: 2.5 slots per row gives ends 3, 6, 8, ...; each row starts where the previous
        // row ended.
        acc = acc + style.slotsPerRow;
        const int32_t start = end;
        const double reach = static_cast<double>(acc) + 1.0;
        // Once `end` reaches kLastSlot, later rows have start == end and repeat the previous
        // index.
        end = reach >= kLastSlot ? kLastSlot : static_cast<int32_t>(reach);

        int32_t m = 0;
        // The first slot counts twice in the sum, so n below is end - start + 1; the maximum
        // starts from 0 instead.
        int32_t sum = index(row[start]);
        for (int32_t i = start; i < end; ++i) {
            const int32_t v = index(row[i]);
            if (v > m)
                m = v;
            sum += v;
        }
        const int32_t n = end - start + 1;
        int32_t idx = style.meanMode ? sum / n : m;
        if (start == end)
            idx = prev;

        // Index 0..255 becomes strip offset 0..63; a linear index below 40 gets a grey companion
        // pixel to its right.
        const int32_t X = static_cast<int32_t>(static_cast<float>(idx) * kStripFactor);
        const int32_t Xp = static_cast<int32_t>(static_cast<float>(prev) * kStripFactor);
        layer.Set(px0 + X, y, colours[idx]);
        if (X < 40 && style.linear)
            layer.Set(px0 + X + 1, y, kCompanionGrey);

        // Join the point to the previous row's position: from the point's
        // own column to one short of the previous point, colours interpolated.
        const int32_t d = Xp - X;
        const int32_t diff = prev - idx;
        const float slope = d != 0 ? static_cast<float>(diff) / static_cast<float>(d) : 0.0f;
        auto runPixel = [&](int32_t x, float s) {
            const int32_t si = std::clamp(static_cast<int32_t>(s), 0, 255);
            layer.Set(px0 + x, y, colours[si]);
            if (si < 40 && style.linear)
                layer.Set(px0 + x + 1, y, kCompanionGrey);
        };
        // Example: idx 40 after prev 80 gives X = 10, Xp = 20, slope 4: pixels 10..19 take indexes
        // 40, 44, ... 76.
        if (diff > 0) {
            for (int32_t k = 0, x = X; x < Xp; ++k, ++x)
                runPixel(x, static_cast<float>(idx) + static_cast<float>(k) * slope);
        } else if (diff < 0) {
            for (int32_t k = 0, x = X; x > Xp; ++k, --x)
                runPixel(x, static_cast<float>(idx) - static_cast<float>(k) * slope);
        }

        if (markerShown)
            layer.Set(px0 + tx, y, (y % 4) < 2 ? kMarkerYellow : kMarkerBlack);
        prev = idx;
    }
}

int EchogramColumnOf(int32_t ping, int32_t lastPing, int width)
{
    // `back` counts pings before the newest one, lastPing - 1, which sits in the rightmost column;
    // example: lastPing 500 maps ping 499 to that column and ping 500 to -1.
    const int64_t back = static_cast<int64_t>(lastPing) - 1 - ping;
    const int64_t x = static_cast<int64_t>(width - kEchogramRightMargin - 1) - back;
    const int64_t shown = std::min<int64_t>(width - kEchogramRightMargin - kEchogramLeft, kPingRowsInUse);
    // Returns -1 for pings not yet taken, older than the shown width or the history, or left of
    // the picture.
    if (back < 0 || back >= shown || x < kEchogramLeft)
        return -1;
    return static_cast<int>(x);
}

void DrawSessionMarker(const PixelBuffer& layer, int x)
{
    if (x < 0 || x >= layer.width)
        return;
    constexpr uint32_t kMarkerLight = PackRgb(230, 230, 230);
    for (int y = kEchogramTop; y < layer.height - kEchogramBottomMargin; ++y) {
        // Four lit pixels, then two left as they were, from the picture's top.
        if ((y - kEchogramTop) % 6 < 4)
            layer.Set(x, y, kMarkerLight);
    }
}
