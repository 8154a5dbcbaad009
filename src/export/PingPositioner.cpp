#include "export/PingPositioner.h"

#include <algorithm>
#include <utility>

namespace {

// Fixes kept for pings that come after them in the file but before them in
// time: a few seconds' worth, and never more than this many.
constexpr size_t kRecentLimit = 256;

}  // namespace

std::optional<double> FixTime(const GpsFix& fix, const std::optional<RecordTime>& utc)
{
    // A sentence without a time of day says nothing of when it was true.
    if (fix.utcSeconds < 0.0)
        return std::nullopt;
    if (fix.dateYear != 0) {
        RecordTime day;
        day.year = fix.dateYear;
        day.month = fix.dateMonth;
        day.day = fix.dateDay;
        return EpochSeconds(day) + fix.utcSeconds;
    }
    if (!utc)
        return std::nullopt;
    // On the stamp's day, taken across midnight when that is nearer.
    return EpochSeconds(*utc) + SecondsBetween(SecondsOfDay(*utc), fix.utcSeconds);
}

PingPositioner::PingPositioner(std::function<void(const ExportPing&)> sink, size_t maxHeld)
    : m_Sink(std::move(sink)), m_MaxHeld(std::max<size_t>(maxHeld, 1))
{
}

void PingPositioner::Consider(Held& held, const TimedFix& fix) const
{
    if (fix.t <= *held.t) {
        if (!held.before || fix.t >= held.before->t)
            held.before = fix;
    } else if (!held.after || fix.t < held.after->t) {
        held.after = fix;
        held.done = true;
    }
}

void PingPositioner::Ping(const ExportPing& ping)
{
    Held& held = m_Held.emplace_back();
    held.ping = ping;
    held.params = *ping.params;
    held.ping.params = nullptr;
    held.ping.row = nullptr;
    held.ping.samples = nullptr;
    held.ping.sampleCount = 0;
    // A ping logged without a stamp of its own (an NMEA altimeter ping
    // with the GPS connected) comes right after the fixes received before
    // it: it takes the newest fix's time.
    if (!ping.stamped && m_NewestFix)
        held.t = *m_NewestFix;
    else if (ping.utc)
        held.t = EpochSeconds(*ping.utc);
    if (held.t) {
        for (const TimedFix& fix : m_Recent)
            Consider(held, fix);
        m_RecordTime = std::max(m_RecordTime.value_or(*held.t), *held.t);
        // No fix read from here on is expected within the window of a ping
        // the record time has left behind. From the oldest on, so each ping
        // is looked at about once.
        for (Held& h : m_Held) {
            if (!h.done && h.t && *m_RecordTime - *h.t <= kWindow)
                break;
            h.done = true;
        }
    } else {
        held.done = true;  // no time, no position
    }
    Release();
    while (m_Held.size() > m_MaxHeld) {
        m_Held.front().done = true;
        Release();
    }
}

void PingPositioner::Fix(const GpsFix& fix, const std::optional<RecordTime>& utc)
{
    const std::optional<double> t = FixTime(fix, utc);
    if (!t)
        return;
    const TimedFix timed{*t, fix.latitude, fix.longitude};
    m_NewestFix = *t;
    m_Recent.push_back(timed);
    while (m_Recent.size() > kRecentLimit ||
           (!m_Recent.empty() && *t - m_Recent.front().t > 2 * kWindow))
        m_Recent.pop_front();
    for (Held& held : m_Held)
        if (held.t)
            Consider(held, timed);
    Release();
}

void PingPositioner::Finish()
{
    for (Held& held : m_Held)
        held.done = true;
    Release();
}

void PingPositioner::Release()
{
    while (!m_Held.empty() && m_Held.front().done) {
        Held& held = m_Held.front();
        held.ping.params = &held.params;
        if (held.t)
            held.ping.position = PositionAt(held.before ? &*held.before : nullptr,
                                            held.after ? &*held.after : nullptr, *held.t, kWindow);
        if (m_Sink)
            m_Sink(held.ping);
        m_Held.pop_front();
    }
}
