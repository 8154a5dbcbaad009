#include "display/EchogramColumnCache.h"

#include "display/FrameLayout.h"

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
    m_Indexes.assign(static_cast<size_t>(kPingRowsInUse) * static_cast<size_t>(m_Painters->Rows()), 0);
    m_Versions.assign(kPingRowsInUse, kNeverComputed);
}

void EchogramColumnCache::Draw(const PixelBuffer& layer, const PingRow* history,
                               const uint64_t* versions, int32_t lastPing,
                               const EchogramStyle& style, EchogramPath path)
{
    m_LastComputed = 0;
    if (!EchogramFits(layer))
        return;
    const Key key{history,      layer.height, style.slotsPerRow, style.meanMode,
                  style.linear, path,         style.rowScales,   style.displaySlotMm};
    if (!m_Painters || !(key == m_Key))
        Start(key, style);
    const size_t rows = static_cast<size_t>(m_Painters->Rows());
    const RowScale plain;
    const EchogramColumnPainter& painter = m_Painters->For(plain);
    for (int x = FirstShownColumn(layer.width); x < layer.width - kEchogramRightMargin; ++x) {
        const int32_t r = EchogramRowOf(lastPing, x, layer.width);
        uint8_t* indexes = m_Indexes.data() + static_cast<size_t>(r) * rows;
        if (m_Versions[r] != versions[r]) {
            const RowScale& scale = style.rowScales ? style.rowScales[r] : plain;
            m_Painters->For(scale).Indexes(history[r], indexes, scale.dataSlots);
            m_Versions[r] = versions[r];
            ++m_LastComputed;
        }
        painter.Paint(layer, x, indexes, style.colours);
    }
}
