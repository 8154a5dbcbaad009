/*
 * Keeps each ping row's column of palette indexes with the row version it was computed from, so a
 * redraw recomputes only the rows whose version moved. Draw and Scroll first build a Key from the
 * store address, layer height, style fields and path. A missing or different key makes Start drop
 * every kept column. Scroll shifts the picture's pixels left and paints only the incoming columns,
 * or returns false with the layer untouched when the kept pixels cannot be reused.
 */
#include "display/EchogramColumnCache.h"

#include "display/FrameLayout.h"

#include <algorithm>
#include <cstring>

namespace {

// No row's version: a row's versions count up from 0 and never get here.
constexpr uint64_t kNeverComputed = UINT64_MAX;

}  // namespace

EchogramColumnCache::EchogramColumnCache() = default;
EchogramColumnCache::~EchogramColumnCache() = default;

void EchogramColumnCache::Start(const Key& key, const EchogramStyle& style)
{
    m_Key = key;
    m_Painters = std::make_unique<EchogramPainterSet>(style, key.height, key.path);
    // One column of Rows() indexes per history row, all zero until computed.
    m_Indexes.assign(static_cast<size_t>(kPingRowsInUse) * static_cast<size_t>(m_Painters->Rows()), 0);
    // Every row starts as never computed, so the first IndexesOf of each row always recomputes it.
    m_Versions.assign(kPingRowsInUse, kNeverComputed);
}

EchogramColumnCache::Key EchogramColumnCache::KeyOf(const PixelBuffer& layer, const PingRow* history,
                                                   const EchogramStyle& style, EchogramPath path)
{
    // The store and the row scales are compared by address, not by contents.
    return Key{history,      layer.height, style.slotsPerRow, style.meanMode,
               style.linear, path,         style.rowScales,   style.displaySlotMm};
}

const uint8_t* EchogramColumnCache::IndexesOf(int32_t row, const PingRow* history,
                                              const uint64_t* versions, const EchogramStyle& style)
{
    uint8_t* indexes = m_Indexes.data() + static_cast<size_t>(row) * static_cast<size_t>(m_Painters->Rows());
    // A row is recomputed exactly when the caller's version differs from the stored one; `row`
    // must lie in 0..kPingRowsInUse-1, as EchogramRowOf gives.
    if (m_Versions[row] != versions[row]) {
        const RowScale plain;
        const RowScale& scale = style.rowScales ? style.rowScales[row] : plain;
        // Slots known to hold zeros are shown without being read (a row
        // never written is memory the system has not handed out yet).
        const int32_t slots =
            style.writtenSlots ? std::min(scale.dataSlots, style.writtenSlots[row]) : scale.dataSlots;
        // The painter for this row's own slots per pixel row; For adds one the first time a new
        // rate is met.
        m_Painters->For(scale).Indexes(history[row], indexes, slots);
        m_Versions[row] = versions[row];
        ++m_LastComputed;
    }
    return indexes;
}

void EchogramColumnCache::Draw(const PixelBuffer& layer, const PingRow* history,
                               const uint64_t* versions, int32_t lastPing,
                               const EchogramStyle& style, EchogramPath path)
{
    // Cleared first, so a layer too small to draw reports no rows computed.
    m_LastComputed = 0;
    if (!EchogramFits(layer))
        return;
    const Key key = KeyOf(layer, history, style, path);
    if (!m_Painters || !(key == m_Key))
        Start(key, style);
    // Every painter of the set has one span per pixel row of the same height, so this default
    // painter can paint any row's indexes.
    const EchogramColumnPainter& painter = m_Painters->For(RowScale{});
    for (int x = FirstShownColumn(layer.width); x < layer.width - kEchogramRightMargin; ++x) {
        const int32_t r = EchogramRowOf(lastPing, x, layer.width);
        painter.Paint(layer, x, IndexesOf(r, history, versions, style), style.colours);
    }
}

bool EchogramColumnCache::Scroll(const PixelBuffer& layer, const PingRow* history,
                                 const uint64_t* versions, int32_t fromLastPing, int32_t lastPing,
                                 const EchogramStyle& style, EchogramPath path)
{
    if (!m_Painters || !EchogramFits(layer) || !(KeyOf(layer, history, style, path) == m_Key))
        return false;
    const int first = FirstShownColumn(layer.width);
    const int end = layer.width - kEchogramRightMargin;
    const int64_t moved = static_cast<int64_t>(lastPing) - fromLastPing;
    // Refuses a move back, and a move of the whole shown width or more, which would keep no
    // column.
    if (moved < 0 || moved >= end - first)
        return false;
    const int shift = static_cast<int>(moved);
    // A kept column shows what its row held when it was drawn; a row
    // written since then has another version than the one kept.
    for (int x = first; x < end - shift; ++x) {
        // After a move of `shift`, column x shows the row column x + shift showed before;
        // EchogramRowOf with the new lastPing names that same row.
        const int32_t r = EchogramRowOf(lastPing, x, layer.width);
        if (m_Versions[r] != versions[r])
            return false;
    }
    // Only an accepted scroll resets the count; a refusal leaves the previous value.
    m_LastComputed = 0;
    const EchogramColumnPainter& painter = m_Painters->For(RowScale{});
    if (shift > 0) {
        // Example: 700 shown columns and a shift of 3 keep 697 pixels, 2788 bytes per pixel row;
        // memmove because source and target overlap.
        const size_t kept = static_cast<size_t>(end - first - shift) * sizeof(uint32_t);
        // Only the picture's pixel rows move; the frame above and below stays.
        for (int y = kEchogramTop; y < kEchogramTop + m_Painters->Rows(); ++y) {
            uint32_t* row = layer.Row(y);
            std::memmove(row + first, row + first + shift, kept);
        }
    }
    // The `shift` columns that come in at the right, painted from kept or freshly computed
    // indexes.
    for (int x = end - shift; x < end; ++x) {
        const int32_t r = EchogramRowOf(lastPing, x, layer.width);
        painter.Paint(layer, x, IndexesOf(r, history, versions, style), style.colours);
    }
    return true;
}
