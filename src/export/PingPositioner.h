#pragma once
// Gives each ping the GPS position at its time: its record's UTC stamp, or
// for a ping logged without a stamp of its own, the time of the fix read
// last before it. The data log writes the fixes received since the previous
// ping right before a ping's record, so the fix after a ping comes later in
// the file: a ping waits here until the first fix after its time is read,
// until the record time (the UTC stamps of later pings) is more than the
// window past it, or until the end of the file, and is then handed on with
// its position (see PositionAt). Pings leave in the order they came.
//
// Memory stays bounded: a waiting ping keeps its parameter record, not its
// row or samples, and at most kMaxHeld pings wait; past that the oldest is
// handed on with the position known so far (the newest fix before it while
// it is not older than the window, else none).

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>

#include "export/LogReader.h"
#include "export/PingPosition.h"

// The time of a fix on the line of EpochSeconds: its UTC time of day on its
// own RMC date, or, for a sentence without a date, on the day of the
// record's UTC stamp read with it, taken across midnight when that is nearer
// (a fix at 23:59:59 belongs to the day before a stamp at 00:00:01). None
// for a sentence without a time of day, or when neither gives a date.
std::optional<double> FixTime(const GpsFix& fix, const std::optional<RecordTime>& utc);

class PingPositioner {
public:
    static constexpr double kWindow = 2.0;  // seconds
    static constexpr size_t kMaxHeld = 4096;

    // `sink` gets every ping, position set, with `row` and `samples` empty.
    explicit PingPositioner(std::function<void(const ExportPing&)> sink,
                            size_t maxHeld = kMaxHeld);
    void Ping(const ExportPing& ping);
    void Fix(const GpsFix& fix, const std::optional<RecordTime>& utc);
    // Hands on every ping still waiting (the end of the file).
    void Finish();
    size_t Waiting() const { return m_Held.size(); }

private:
    struct Held {
        ExportPing ping;
        DeviceParamsRecord params;
        std::optional<double> t;
        std::optional<TimedFix> before;  // the newest fix at or before t
        std::optional<TimedFix> after;   // the oldest fix after t
        bool done = false;
    };
    void Consider(Held& held, const TimedFix& fix) const;
    void Release();

    std::function<void(const ExportPing&)> m_Sink;
    size_t m_MaxHeld;
    std::deque<Held> m_Held;
    // Fixes of the last few seconds, for a ping whose stamp is earlier than
    // fixes already read.
    std::deque<TimedFix> m_Recent;
    std::optional<double> m_RecordTime;  // the newest ping time seen
    std::optional<double> m_NewestFix;   // the time of the fix read last
};
