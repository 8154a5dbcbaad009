#pragma once
// The depth alarm: a shallow and a deep limit on the altitude the instrument
// reports. A ping beyond a limit starts a spell (one console line, one bell);
// the spell ends after three pings in a row inside the limits. A ping without
// a detected bottom neither starts nor ends a spell: losing the bottom is no
// sign that the water is safe again.

#include <cstdint>
#include <optional>
#include <string>

struct DepthAlarmLimits {
    double shallowM = 0.0;  // 0: no shallow limit
    double deepM = 0.0;     // 0: no deep limit
    bool sound = false;
    bool Any() const { return shallowM > 0.0 || deepM > 0.0; }
};

// A limit as the settings file or the dialog gives it: a finite number of
// metres, 0 or more; an empty text is 0 (off). Nothing for anything else.
std::optional<double> ParseAlarmLimit(const std::string& text);
// Why the pair cannot be used (empty when it can): a shallow limit at or
// below the deep one would alarm on every ping.
std::string AlarmLimitsProblem(const DepthAlarmLimits& limits);

class DepthAlarm {
public:
    enum class Change { None, Started, Cleared };

    // New limits end any spell.
    void SetLimits(const DepthAlarmLimits& limits);
    const DepthAlarmLimits& Limits() const { return m_Limits; }

    // One completed ping: its altitude in metres, or nothing when the ping
    // has no bottom.
    Change OnPing(std::optional<double> altitudeM);
    // Ends a spell at once (the instrument was disconnected).
    void Clear();

    bool Active() const { return m_Active; }
    // "SHALLOW 2.40 m < 3.0 m" or "DEEP 52.34 m > 50.0 m": the last ping beyond
    // the limit; empty when no spell runs.
    std::string Text() const;

private:
    enum class Kind { Shallow, Deep };
    std::optional<Kind> Beyond(double altitudeM) const;

    DepthAlarmLimits m_Limits;
    bool m_Active = false;
    Kind m_Kind = Kind::Shallow;
    double m_AltitudeM = 0.0;
    int32_t m_PingsInside = 0;
};
