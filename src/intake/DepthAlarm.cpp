/*
 * Reads depth-alarm limits from text and follows an alarm spell from ping to ping. A limit of 0,
 * also given by blank text, turns that side off. OnPing starts a spell at the first reading beyond
 * a limit and ends it after kPingsToClear readings in a row inside the limits. A ping without a
 * finite reading neither counts nor resets the spell, and SetLimits ends any spell.
 */
#include "intake/DepthAlarm.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Pings in a row inside the limits that end a spell.
constexpr int32_t kPingsToClear = 3;

}  // namespace

std::optional<double> ParseAlarmLimit(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return 0.0;
    const size_t last = text.find_last_not_of(" \t");
    const std::string number = text.substr(first, last - first + 1);
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(number.c_str(), &end);
    // The whole trimmed text must be one number, so "5 m" is refused, as are overflow (errno),
    // infinities, NaN and negatives.
    if (end != number.c_str() + number.size() || errno != 0 || !std::isfinite(value) || value < 0.0)
        return std::nullopt;
    return value;
}

std::string AlarmLimitsProblem(const DepthAlarmLimits& limits)
{
    if (limits.shallowM > 0.0 && limits.deepM > 0.0 && limits.shallowM >= limits.deepM)
        return "the shallow limit must be less than the deep limit";
    return {};
}

void DepthAlarm::SetLimits(const DepthAlarmLimits& limits)
{
    m_Limits = limits;
    Clear();
}

void DepthAlarm::Clear()
{
    m_Active = false;
    m_PingsInside = 0;
}

std::optional<DepthAlarm::Kind> DepthAlarm::Beyond(double altitudeM) const
{
    if (m_Limits.shallowM > 0.0 && altitudeM < m_Limits.shallowM)
        return Kind::Shallow;
    if (m_Limits.deepM > 0.0 && altitudeM > m_Limits.deepM)
        return Kind::Deep;
    return std::nullopt;
}

DepthAlarm::Change DepthAlarm::OnPing(std::optional<double> altitudeM)
{
    if (!altitudeM || !std::isfinite(*altitudeM))
        return Change::None;
    if (const std::optional<Kind> kind = Beyond(*altitudeM)) {
        const bool started = !m_Active;
        m_Active = true;
        m_Kind = *kind;
        m_AltitudeM = *altitudeM;
        // Each reading beyond a limit restarts the count; a move from shallow to deep keeps the
        // spell going and is not reported as a new start.
        m_PingsInside = 0;
        return started ? Change::Started : Change::None;
    }
    if (!m_Active)
        return Change::None;
    // With kPingsToClear at 3, the first and second readings inside give None and the third clears
    // the spell.
    if (++m_PingsInside < kPingsToClear)
        return Change::None;
    Clear();
    return Change::Cleared;
}

std::string DepthAlarm::Text() const
{
    if (!m_Active)
        return {};
    // The reading with two decimals: one would round 9.04 onto a 9.0 limit.
    char text[96];
    if (m_Kind == Kind::Shallow)
        std::snprintf(text, sizeof text, "SHALLOW %.2f m < %.1f m", m_AltitudeM, m_Limits.shallowM);
    else
        std::snprintf(text, sizeof text, "DEEP %.2f m > %.1f m", m_AltitudeM, m_Limits.deepM);
    return text;
}
