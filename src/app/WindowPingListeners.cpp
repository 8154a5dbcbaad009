/*
 * Forwards each listener's ping events to the dialog. ParameterPingView counts nested line
 * arrivals so that one progress-bar hold spans the outermost arrival. EchogramPingView reads the
 * ping's params, counter and steady time from the CompletedPing it receives.
 */
#include "app/WindowPingListeners.h"

#include "app/CVessaDlg.h"
#include "ui/ControlTable.h"

void ParameterPingView::LinesArriving()
{
    // The post-increment takes the hold only on the 0 to 1 step. A nested arrival only raises the
    // count.
    if (m_Arrivals++ == 0)
        m_Hold.emplace(m_Dlg.ProgressBar());
}

void ParameterPingView::LinesTaken()
{
    // An unmatched call leaves the count at zero. With two arrivals, the first end leaves the
    // count at 1 with the hold kept, and the second releases it.
    if (m_Arrivals > 0 && --m_Arrivals == 0)
        m_Hold.reset();
}

void ParameterPingView::InstrumentReply(std::string_view line)
{
    m_Dlg.ShowInstrumentReply(line);
}

void ParameterPingView::PingProgressStart()
{
    m_Dlg.SetProgressRange(100);
}

void ParameterPingView::PingProgressStep()
{
    m_Dlg.ProgressStep();
}

void ParameterPingView::PingProgressEnd()
{
    if (m_Dlg.ProgressCount().HasRange())
        m_Dlg.SetProgressFull();
}

void ParameterPingView::DeviceLabel(const std::string& text)
{
    m_Dlg.SetControlText(Id::DeviceLabel, text);
}

void ParameterPingView::TvgModeLabel(const std::string& text)
{
    m_Dlg.SetControlText(Id::TvgMode, text);
}

void ParameterPingView::HeaderReread()
{
    m_Dlg.ShowDeviceParams();
    m_Dlg.EnableParameterControls(true);
    m_Dlg.Commands().SetRereadPending(false);
}

void ParameterPingView::SensorsUpdated()
{
    m_Dlg.UpdateSensorReadout();
}

void GpsPingView::GpsSentence(const char* line)
{
    m_Dlg.ShowGpsLine(line);
}

void PlayedPingNotes::PingHeaderRead()
{
    if (m_Dlg.Report().IsOpen())
        m_Dlg.WriteReportLine();
}

void PlayedPingNotes::PingStored(int32_t counter, int32_t pingNumber)
{
    m_Dlg.ShowPlayedEventMark(counter, pingNumber);
}

void NmeaAndAlarmWatch::PingCompleted(const CompletedPing& /*ping*/)
{
    m_Dlg.SendPingNmea();
    m_Dlg.NotePingArrived();
    m_Dlg.CheckDepthAlarm();
}

void EchogramPingView::PingCompleted(const CompletedPing& ping)
{
    m_Dlg.Echogram().SetReadings(&ping.params);
    // The second argument is whether the ping's next counter is nonzero.
    m_Dlg.Options().PingArrived(ping.params, ping.nextCounter != 0, ping.steadyMs);
    m_Dlg.RefreshPointerReadout();
}

void EchogramPingView::Redraw()
{
    m_Dlg.RedrawEchogram();
}

void EchogramPingView::RedrawSoon()
{
    m_Dlg.RedrawEchogramSoon();
}
