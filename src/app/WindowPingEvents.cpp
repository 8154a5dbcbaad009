/*
 * Carries the ping stream's PingEvents calls over to the dialog, holding only a reference to it,
 * so the dialog must outlive this object. Most overrides forward to one dialog call. LineTaken
 * writes raw lines to the data log, and TrimBacklog cuts back the device queue and reports the
 * gap. PingCompleted passes one finished ping to several of the window's consumers in a fixed
 * order, and the playback overrides pass pacing and step-mode questions to the playback state.
 */
#include "app/WindowPingEvents.h"

#include "app/CVessaDlg.h"
#include "app/LiveViewControl.h"
#include "intake/PingRows.h"
#include "logging/TimeStamp.h"
#include "platform/SteadyClock.h"
#include "serial/CCommPort.h"
#include "ui/ControlTable.h"

bool WindowPingEvents::Live() const
{
    return m_Dlg.LiveIntake();
}

// Only lines from the instrument are logged, never played-back ones; lines
// that arrive while the connect sequence still sends the parameters belong
// to the new log as well.
void WindowPingEvents::LineTaken(const char* line, int32_t length)
{
    DataLog& log = m_Dlg.Log();
    // The last argument is whether a GPS port number is set (nonzero).
    if (log.IsActive() && log.IsOpen() && m_Dlg.LiveIntake())
        log.WriteRawRecord(line, length, m_Dlg.Connection().GpsPort() != 0);
}

// By the data log's own rule (the standard time the "#TimeLocal" stamps
// carry), so a live ping reads the time its played-back record will show.
double WindowPingEvents::SecondsOfDayNow() const
{
    const WallClockReading now = ReadWallClock();
    const int64_t local = LocalStandardSeconds(now.seconds);
    // C++ % keeps the dividend's sign, so the double modulo keeps the day's seconds in 0..86399
    // even for times before the epoch. For example, local -3600 gives (-3600 + 86400) % 86400 =
    // 82800, and 250 ms then adds 0.25.
    return static_cast<double>(((local % 86400) + 86400) % 86400) + now.milliseconds / 1000.0;
}

void WindowPingEvents::TrimBacklog()
{
    CCommPort& device = m_Dlg.Link().Device();
    const int32_t waiting = device.QueueUsed();
    // The gap is measured after the trim, so it counts what was actually dropped. For example,
    // 5000 waiting with 1000 left afterwards reports 4000.
    if (waiting > kBacklogTrimAbove) {
        device.KeepNewest(kBacklogTrimKeep);
        m_Dlg.NoteDeviceGap(waiting - device.QueueUsed(), true);
    }
}

void WindowPingEvents::GpsSentence(const char* line)
{
    m_Dlg.ShowGpsLine(line);
}

void WindowPingEvents::InstrumentReply(std::string_view line)
{
    m_Dlg.ShowInstrumentReply(line);
}

void WindowPingEvents::ConsoleLine(const std::string& text)
{
    m_Dlg.ConsoleAppend(text);
}

bool WindowPingEvents::DebugTextShown() const
{
    return m_Dlg.Switches().DebugButtons() == 1;
}

void WindowPingEvents::PingProgressStart()
{
    m_Dlg.SetProgressRange(100);
}

void WindowPingEvents::PingProgressStep()
{
    m_Dlg.ProgressStep();
}

void WindowPingEvents::PingProgressEnd()
{
    // The bar is set full only when a range exists, such as the 100 set by PingProgressStart.
    if (m_Dlg.ProgressCount().HasRange())
        m_Dlg.SetProgressFull();
}

void WindowPingEvents::DeviceLabel(const std::string& text)
{
    m_Dlg.SetControlText(Id::DeviceLabel, text);
}

void WindowPingEvents::TvgModeLabel(const std::string& text)
{
    m_Dlg.SetControlText(Id::TvgMode, text);
}

bool WindowPingEvents::RereadPending() const
{
    return m_Dlg.Commands().RereadPending();
}

// Ends a pending re-read: the lists take the header's values and their controls are enabled again.
// Only then does the flag clear, so later headers are not shown again.
void WindowPingEvents::HeaderReread()
{
    m_Dlg.ShowDeviceParams();
    m_Dlg.EnableParameterControls(true);
    m_Dlg.Commands().SetRereadPending(false);
}

void WindowPingEvents::PingHeaderRead()
{
    if (m_Dlg.Report().IsOpen())
        m_Dlg.WriteReportLine();
}

void WindowPingEvents::SensorsUpdated()
{
    m_Dlg.UpdateSensorReadout();
}

void WindowPingEvents::PingStored(int32_t counter, int32_t pingNumber)
{
    m_Dlg.ShowPlayedEventMark(counter, pingNumber);
}

void WindowPingEvents::PingCompleted()
{
    // NMEA output goes first, then the arrival note and depth alarm, then the echogram readings,
    // live view, options and pointer readout.
    m_Dlg.SendPingNmea();
    m_Dlg.NotePingArrived();
    m_Dlg.CheckDepthAlarm();
    m_Dlg.Echogram().SetReadings(m_Dlg.Intake().CompletedParams());
    m_Dlg.LiveView().PingCompleted();
    m_Dlg.Options().PingArrived(m_Dlg.Intake().Params(), m_Dlg.Intake().LastPing() != 0,
                                SteadyMilliseconds());
    m_Dlg.RefreshPointerReadout();
}

void WindowPingEvents::Redraw()
{
    m_Dlg.RedrawEchogram();
}

void WindowPingEvents::RedrawSoon()
{
    m_Dlg.RedrawEchogramSoon();
}

bool WindowPingEvents::PlayedRedrawDue(int32_t counter, int64_t nowMs)
{
    return m_Dlg.Playback().RedrawDue(counter, nowMs);
}

int32_t WindowPingEvents::PlayedPingWait(int32_t normalMs, double secondsOfDay)
{
    return m_Dlg.Playback().PingWait(normalMs, secondsOfDay);
}

bool WindowPingEvents::Stepping() const
{
    return m_Dlg.Playback().Stepping();
}

bool WindowPingEvents::TakeStep()
{
    return m_Dlg.Playback().TakeStep();
}

bool WindowPingEvents::StepWaitEnds() const
{
    const PlaybackState& playback = m_Dlg.Playback();
    // A step wait ends when the connection is leaving or a stop or seek is pending.
    return m_Dlg.Connection().Leaving() || playback.StopPending() || playback.SeekPending();
}
