/*
 * Holds the looked-back view's end as a fixed ping counter, clamped on every read to what the
 * store still holds. Scroll sets it; SetWidth and ExpireIfIdle return the view to live.
 */
#include "display/LookBack.h"

#include <algorithm>

#include "display/FrameLayout.h"
#include "intake/PingHistoryShape.h"

namespace {

int32_t ColumnsOf(int width)
{
    return std::clamp(width - kEchogramRightMargin - kEchogramLeft, 1, kPingRowsInUse);
}

}  // namespace

LookBack::LookBack(int width) : m_Columns(ColumnsOf(width)) {}

void LookBack::SetWidth(int width)
{
    m_Columns = ColumnsOf(width);
    m_Active = false;
}

int32_t LookBack::MaxBack(int32_t lastPing) const
{
    // The view's oldest column must stay within the kPingRowsInUse stored rows. With fewer pings
    // than columns the view cannot go back at all.
    return std::clamp(lastPing - m_Columns, 0, kPingRowsInUse - m_Columns);
}

int32_t LookBack::ShownEnd(int32_t lastPing) const
{
    if (!m_Active)
        return lastPing;
    // Never further back than the store holds: the oldest rows are being
    // overwritten by the new pings.
    return std::clamp(m_End, lastPing - MaxBack(lastPing), lastPing);
}

void LookBack::Scroll(int32_t pings, int32_t lastPing, int64_t nowMs)
{
    m_LastInputMs = nowMs;
    const int32_t back = std::clamp(PingsBack(lastPing) + pings, 0, MaxBack(lastPing));
    // Scrolling back to zero pings behind is live again.
    m_Active = back > 0;
    m_End = lastPing - back;
}

bool LookBack::ExpireIfIdle(int64_t nowMs)
{
    if (!m_Active || nowMs - m_LastInputMs < kIdleMs)
        return false;
    m_Active = false;
    return true;
}
