#pragma once
// The silence of a connected instrument: how long no ping has arrived, and
// whether that is longer than a few of its ping intervals (at least 3 s).
// A lost instrument (unplugged, its line gone) must not look live: the
// window shows the silence instead of the last ping's readings.

#include <cstdint>
#include <optional>

class PingSilence {
public:
    // Counting starts afresh (a connect, a reset): no interval known yet.
    void Start(int64_t nowMs);
    // Nothing is watched (disconnected, playing).
    void Stop();
    // A ping completed at `nowMs`; `instrumentIntervalS` is the interval the
    // instrument reports (0 or less when unknown). Returns true when this
    // ping ends a silence that was being shown.
    bool OnPing(int64_t nowMs, double instrumentIntervalS);

    // The silence in whole seconds while it is longer than the limit.
    std::optional<int64_t> SilentSeconds(int64_t nowMs) const;
    // True once per silence, the first time SilentSeconds gives a value:
    // the moment for one console line and one bell.
    bool TakeStarted(int64_t nowMs);
    // The limit in milliseconds: three intervals, at least 3000.
    int64_t LimitMs() const;
    bool Watching() const { return m_Watching; }

private:
    bool m_Watching = false;
    int64_t m_LastMs = 0;         // the last ping, or the start
    double m_IntervalMs = 0.0;    // the longer of reported and measured
    double m_MeasuredMs = 0.0;    // smoothed gap between pings
    bool m_AnyPing = false;
    bool m_Reported = false;      // the current silence was announced
};
