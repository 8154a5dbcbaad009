/*
 * Owns one row of samples per ping plus per-row arrays of versions, written-slot extents, scales
 * and ping info, each kPingHistoryRows long. Every change to a row's values or scale goes through
 * MarkRowChanged, which stamps the row with the next value of one shared counter, so a reader
 * finds rows to recompute by comparing versions. The written extent only grows through marks and
 * drops to 0 in ClearRow, so clearing zeroes just the marked prefix.
 */
#include "intake/PingStore.h"

#include <algorithm>
#include <new>

PingStore::PingStore()
    : m_Rows(static_cast<Row*>(std::calloc(kPingHistoryRows, sizeof(Row)))),
      m_RowVersions(std::make_unique<uint64_t[]>(kPingHistoryRows)),
      m_WrittenSlots(std::make_unique<int32_t[]>(kPingHistoryRows)),
      m_RowScales(std::make_unique<RowScale[]>(kPingHistoryRows)),
      m_PingInfo(std::make_unique<PingInfo[]>(kPingHistoryRows))
{
    // calloc reports failure with null rather than throwing, so the constructor throws itself.
    if (!m_Rows)
        throw std::bad_alloc();
}

void PingStore::MarkRowWritten(int32_t row)
{
    MarkRowWritten(row, kPingHistorySlots);
}

void PingStore::MarkRowWritten(int32_t row, int32_t slots)
{
    if (row < 0 || row >= kPingHistoryRows)
        return;
    MarkRowChanged(row);
    // The max keeps the extent from shrinking. Marking 3000 slots after 8000 leaves 8000, so a
    // later clear still zeroes all 8000.
    m_WrittenSlots[row] = std::max(m_WrittenSlots[row], std::clamp(slots, 0, kPingHistorySlots));
}

void PingStore::MarkRowChanged(int32_t row)
{
    m_RowVersions[row] = ++m_LastVersion;
}

void PingStore::MarkAllChanged()
{
    // All rows share one new version, which differs from any version a reader has already seen.
    std::fill(m_RowVersions.get(), m_RowVersions.get() + kPingHistoryRows, ++m_LastVersion);
}

void PingStore::MarkAllWritten()
{
    MarkAllChanged();
    std::fill(m_WrittenSlots.get(), m_WrittenSlots.get() + kPingHistoryRows, kPingHistorySlots);
}

void PingStore::ClearRow(int32_t row)
{
    if (row < 0 || row >= kPingHistoryRows)
        return;
    // Zeroes only the marked prefix, so any slot a writer changes without marking it survives the
    // clear.
    std::fill(m_Rows[row], m_Rows[row] + m_WrittenSlots[row], 0);
    m_WrittenSlots[row] = 0;
    MarkRowChanged(row);
}

void PingStore::ClearAllRows()
{
    for (int32_t row = 0; row < kPingHistoryRows; ++row)
        ClearRow(row);
}

void PingStore::SetRowScale(int32_t row, const RowScale& scale)
{
    // An equal scale returns early, so the row is not recomputed needlessly.
    if (row < 0 || row >= kPingHistoryRows || m_RowScales[row] == scale)
        return;
    m_RowScales[row] = scale;
    MarkRowChanged(row);
}

void PingStore::ResetRowScales()
{
    std::fill(m_RowScales.get(), m_RowScales.get() + kPingHistoryRows, RowScale{});
    MarkAllChanged();
}

void PingStore::SetPingInfo(int32_t row, const PingInfo& info)
{
    if (row >= 0 && row < kPingHistoryRows)
        m_PingInfo[row] = info;
}

PingStore::PingInfo PingStore::InfoOf(int32_t row) const
{
    if (row < 0 || row >= kPingHistoryRows)
        return {};
    return m_PingInfo[row];
}

void PingStore::NotePlaybackStart(int32_t pingCounter)
{
    constexpr size_t kKept = 8;
    m_PlaybackStarts.push_back(pingCounter);
    // Drops the oldest entry from the front, so the newest eight remain, still in order.
    if (m_PlaybackStarts.size() > kKept)
        m_PlaybackStarts.erase(m_PlaybackStarts.begin());
}
