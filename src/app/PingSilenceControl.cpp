// The window's side of the instrument's silence: while connected, pings that
// stop arriving (the instrument unplugged, its line gone) must not leave the
// last ping's depth, alarm and readings on screen as if it were still live.

#include <cstdio>

#include "app/CVessaDlg.h"
#include "platform/SteadyClock.h"

namespace {

std::string SilenceText(int64_t seconds)
{
    char text[48];
    std::snprintf(text, sizeof text, "NO DATA for %lld s", static_cast<long long>(seconds));
    return text;
}

}  // namespace

void CVessaDlg::StartSilenceWatch()
{
    m_Silence.Start(SteadyMilliseconds());
}

void CVessaDlg::StopSilenceWatch()
{
    const bool shown = SilentSeconds().has_value();
    m_Silence.Stop();
    if (shown) {
        ShowDepthAlarm();
        RequestDisplayRepaint();
    }
}

std::optional<int64_t> CVessaDlg::SilentSeconds() const
{
    return m_Silence.SilentSeconds(SteadyMilliseconds());
}

void CVessaDlg::NotePingArrived()
{
    if (!LiveIntake())
        return;
    const int64_t now = SteadyMilliseconds();
    const std::optional<int64_t> was = m_Silence.SilentSeconds(now);
    if (!m_Silence.OnPing(now, m_Session.Intake().Params().Interval_s))
        return;
    if (was)
        ConsoleAppend(">> Data from the instrument again after " + std::to_string(*was) + " s.\r\n");
    ShowDepthAlarm();
    RequestDisplayRepaint();
}

void CVessaDlg::CheckSilence()
{
    if (!m_Silence.Watching() || !LiveIntake())
        return;
    const int64_t now = SteadyMilliseconds();
    const std::optional<int64_t> seconds = m_Silence.SilentSeconds(now);
    if (!seconds)
        return;
    if (m_Silence.TakeStarted(now)) {
        ConsoleAppend(">> No data from the instrument for " + std::to_string(*seconds) + " s.\r\n");
        if (m_Alarm.Limits().sound)
            Dialogs().Bell();
    }
    ShowDepthAlarm();
}

// The strip's text: the silence before the depth alarm, whose last reading
// is as old as the silence.
std::string CVessaDlg::StripAlarmText() const
{
    if (const std::optional<int64_t> seconds = SilentSeconds())
        return SilenceText(*seconds);
    return m_Alarm.Text();
}
