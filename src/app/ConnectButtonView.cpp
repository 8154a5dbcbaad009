/*
 * Adapts the session's connect sequence to the window: each ConnectView callback the session calls
 * is passed on to the dialog, which owns the button, the choosers, the status line, the progress
 * bar, the settings and the live watches. The adapter holds only a reference to the dialog, so it
 * must not outlive it.
 */
#include "app/ConnectButtonView.h"

#include <QPushButton>

#include "app/CVessaDlg.h"
#include "ui/ControlTable.h"

namespace {

// Controls of the layout that the program writes but never shows.
constexpr int kDownloadButtonId = 1021;
constexpr int kStatusLineId = 1022;

}  // namespace

ConnectChoices ConnectButtonView::Choices() const
{
    return {m_Dlg.ControlText(Id::DevicePort), m_Dlg.ControlText(Id::DeviceSpeed),
            m_Dlg.ControlText(Id::GpsPort), m_Dlg.ControlText(Id::GpsSpeed),
            m_Dlg.ControlText(Id::DataFolder)};
}

ChannelOwner& ConnectButtonView::Channels()
{
    return m_Dlg;
}

void ConnectButtonView::HoldButton(bool held)
{
    // The release undoes the hold in the reverse order: the busy cursor goes on first and comes
    // off last.
    if (held) {
        m_Dlg.Dialogs().SetBusyCursor(true);
        m_Dlg.Button(Id::Connect)->setEnabled(false);
    } else {
        m_Dlg.Button(Id::Connect)->setEnabled(true);
        m_Dlg.Dialogs().SetBusyCursor(false);
    }
}

void ConnectButtonView::ShowNextPress(bool disconnects)
{
    m_Dlg.SetControlText(Id::Connect, disconnects ? "Disconnect" : "Connect");
}

void ConnectButtonView::ShowStatusLine(const std::string& text)
{
    m_Dlg.SetControlText(kStatusLineId, text);
}

void ConnectButtonView::ShowDownloadIdle()
{
    m_Dlg.SetControlText(kDownloadButtonId, "START Download");
}

void ConnectButtonView::AllowPlayFileChoice(bool allowed)
{
    m_Dlg.Control(Id::SelectInputFile)->setEnabled(allowed);
}

void ConnectButtonView::AllowDataFolderChoice(bool allowed)
{
    m_Dlg.Control(Id::DataFolder)->setEnabled(allowed);
}

void ConnectButtonView::Repaint()
{
    m_Dlg.repaint();
}

void ConnectButtonView::SetProgressRange(int max)
{
    m_Dlg.SetProgressRange(max);
}

void ConnectButtonView::ProgressStep()
{
    m_Dlg.ProgressStep();
}

void ConnectButtonView::SetProgressFull()
{
    m_Dlg.SetProgressFull();
}

void ConnectButtonView::FinishProgress()
{
    // The bar is filled only if a range was set, so a press that never set one leaves the bar as
    // it was.
    if (m_Dlg.ProgressCount().HasRange())
        m_Dlg.SetProgressFull();
}

void ConnectButtonView::SaveSettings()
{
    m_Dlg.SaveSettings();
}

void ConnectButtonView::ForgetPlayback()
{
    m_Dlg.ResetPlaybackState();
    // Clearing the shown-overflow flag lets the next session report its first ring overflow again.
    m_Dlg.ForgetOverflowShown();
}

void ConnectButtonView::ApplyAllParameters()
{
    m_Dlg.ApplyParameters();
}

void ConnectButtonView::LiveBegins()
{
    m_Dlg.StartSilenceWatch();
}

void ConnectButtonView::LiveEnds()
{
    m_Dlg.StopSilenceWatch();
    // Ending the alarm with the live data clears the red strip, which would otherwise keep the
    // last live state after a disconnect.
    m_Dlg.EndDepthAlarm();
}
