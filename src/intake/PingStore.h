#pragma once
// The echogram store: one row of amplitudes (converter counts, 0..1023 full
// scale) per ping, and a version for each row. Whoever writes a row marks
// it, so the echogram keeps each row's column between redraws and computes
// again only the marked rows, and a row's clear touches only what the marks
// say may be written (a ping fills the first few thousand of its 15,000 slots).

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "intake/PingHistoryShape.h"
#include "intake/RowScale.h"

class PingStore {
public:
    using Row = int32_t[kPingHistorySlots];

    // Every row zero, every version 0.
    PingStore();

    // kPingHistoryRows rows.
    Row* Rows() { return m_Rows.get(); }
    const Row* Rows() const { return m_Rows.get(); }

    // The row's values changed, anywhere in it.
    void MarkRowWritten(int32_t row);
    // The row's values changed in its first `slots` slots only.
    void MarkRowWritten(int32_t row, int32_t slots);
    // Any row's values changed, anywhere.
    void MarkAllWritten();
    // Every slot of the row zero again, marked. Only the part written since
    // the last clear is touched: a row never written stays untouched memory.
    void ClearRow(int32_t row);
    void ClearAllRows();
    // One number per row, changed by every mark of the row.
    const uint64_t* RowVersions() const { return m_RowVersions.get(); }
    // Per row, the slot from which on it holds only zeros (by the marks).
    const int32_t* WrittenSlots() const { return m_WrittenSlots.get(); }

    // The depth scale of each row, set by whoever writes the row (a change
    // marks the row written). Rows start at the display's scale, all slots.
    void SetRowScale(int32_t row, const RowScale& scale);
    const RowScale* RowScales() const { return m_RowScales.get(); }
    // Every row back to the display's scale (a pattern drawn over all rows).
    void ResetRowScales();

    // Which ping a row holds: the session's ping counter, the instrument's
    // ping number and the local time of day of the ping (seconds, below 0
    // when unknown). Set when the ping is complete; counter -1: none yet.
    struct PingInfo {
        int32_t counter = -1;
        int32_t number = 0;
        double secondsOfDay = -1.0;
    };
    void SetPingInfo(int32_t row, const PingInfo& info);
    // The row's info; a default one for a row out of range.
    PingInfo InfoOf(int32_t row) const;

    // The ping counters at which a played file began, newest last (the few
    // newest kept): the echogram separates played pings from the ones
    // before them there.
    void NotePlaybackStart(int32_t pingCounter);
    const std::vector<int32_t>& PlaybackStarts() const { return m_PlaybackStarts; }

private:
    // The row's column is computed again; its values are as they were.
    void MarkRowChanged(int32_t row);
    void MarkAllChanged();

    struct Free {
        void operator()(void* block) const { std::free(block); }
    };
    // From calloc: the system hands out the 120 MB of rows as zero pages and
    // commits only the rows that are written.
    std::unique_ptr<Row[], Free> m_Rows;
    std::unique_ptr<uint64_t[]> m_RowVersions;
    // Per row, the slots from which on it holds only zeros.
    std::unique_ptr<int32_t[]> m_WrittenSlots;
    std::unique_ptr<RowScale[]> m_RowScales;
    std::unique_ptr<PingInfo[]> m_PingInfo;
    uint64_t m_LastVersion = 0;
    std::vector<int32_t> m_PlaybackStarts;
};
