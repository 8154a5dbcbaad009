/*
 * Watches for a connected instrument going quiet. Start and Stop reset every field, and only Start
 * turns watching on. OnPing records each ping and learns the ping interval, which is the larger of
 * the interval the instrument reports and a smoothed measured gap. SilentSeconds reports a silence
 * once the time since the last ping exceeds LimitMs: three intervals, at least 3000 ms and at most
 * a day. m_Reported makes TakeStarted true once per silence, and OnPing clears it again.
 */
#include "intake/PingSilence.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int64_t kMinimumLimitMs = 3000;
constexpr double kIntervalsOfSilence = 3.0;
// A day: a reported interval beyond this is taken as unknown.
constexpr double kLongestIntervalMs = 86400000.0;

}  // namespace

void PingSilence::Start(int64_t nowMs)
{
    *this = {};
    m_Watching = true;
    m_LastMs = nowMs;
}

void PingSilence::Stop()
{
    *this = {};
}

bool PingSilence::OnPing(int64_t nowMs, double instrumentIntervalS)
{
    if (!m_Watching)
        return false;
    // Computed before m_LastMs moves, so it counts a silence that was announced and also one that
    // is over the limit but not yet announced.
    const bool wasSilent = m_Reported || SilentSeconds(nowMs).has_value();
    if (m_AnyPing && nowMs > m_LastMs) {
        const double gap = static_cast<double>(nowMs - m_LastMs);
        // Smoothed, so one late ping does not widen the limit at once;
        // the gap of a silence itself is not learnt.
        if (!wasSilent)
            m_MeasuredMs = m_MeasuredMs <= 0.0 ? gap : m_MeasuredMs * 0.8 + gap * 0.2;
    }
    double reported = instrumentIntervalS * 1000.0;
    if (!std::isfinite(reported) || reported <= 0.0 || reported > kLongestIntervalMs)
        reported = 0.0;
    // An unknown report (0) leaves the measured gap. For example, reported 1000 ms and measured
    // 1500 ms give 1500, so the limit is 4500.
    m_IntervalMs = std::max(reported, m_MeasuredMs);
    m_AnyPing = true;
    m_LastMs = nowMs;
    m_Reported = false;
    return wasSilent;
}

int64_t PingSilence::LimitMs() const
{
    // The cap at a day keeps the product bounded before the cast. An interval of 500 gives 1500,
    // which the 3000 floor raises.
    const double limit = std::min(m_IntervalMs * kIntervalsOfSilence, kLongestIntervalMs);
    return std::max(kMinimumLimitMs, static_cast<int64_t>(limit));
}

std::optional<int64_t> PingSilence::SilentSeconds(int64_t nowMs) const
{
    if (!m_Watching)
        return std::nullopt;
    const int64_t silent = nowMs - m_LastMs;
    if (silent <= LimitMs())
        return std::nullopt;
    return silent / 1000;
}

bool PingSilence::TakeStarted(int64_t nowMs)
{
    if (m_Reported || !SilentSeconds(nowMs))
        return false;
    m_Reported = true;
    return true;
}
