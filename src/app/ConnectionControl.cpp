// The Connect/Disconnect button: opens the instrument channel and, when a GPS
// port is chosen, the GPS channel; saves the settings, starts a data log,
// resets the intake and sends every instrument parameter. Disconnect closes
// both channels and the log. The button's caption decides which runs.

#include <QApplication>
#include <QComboBox>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/CVessaDlg.h"
#include "intake/PingStore.h"
#include "platform/FormatText.h"
#include "serial/CCommPort.h"
#include "serial/PortParsing.h"
#include "serial/SerialMessages.h"
#include "ui/ControlTable.h"
#include "platform/ProgramNames.h"

namespace {

// Controls of the layout that the program writes but never shows.
constexpr int kDownloadButtonId = 1021;
constexpr int kStatusLineId = 1022;

// Port and speed texts are read with room for 29 characters.
constexpr size_t kPortTextMax = 29;

constexpr const char* kMessageTitle = kMessageBoxTitle;

// The steps of the Connect/Disconnect button, in the order the sequence runs
// them.

// Every press: the reply display and the connection state start afresh; the
// button stays disabled until the sequence has ended.
void BeginPress(CVessaDlg& dlg)
{
    dlg.Commands().ClearReplyDisplay();
    dlg.Connection().SetConnected(0);
    dlg.Intake().DbtSeen() = 0;
    dlg.Dialogs().SetBusyCursor(true);
    dlg.Connection().SetButtonHeld(true);
    dlg.Button(Id::Connect)->setEnabled(false);
}

// Ends a press, whichever way it went.
void EndPress(CVessaDlg& dlg)
{
    dlg.Connection().SetButtonHeld(false);
    dlg.Button(Id::Connect)->setEnabled(true);
    dlg.Dialogs().SetBusyCursor(false);
}

void Disconnect(CVessaDlg& dlg)
{
    // Feedback at the click: a console line per open port, painted before
    // the ports close.
    for (CCommPort* channel : {&dlg.Link().Device(), &dlg.Link().Gps()}) {
        if (channel->IsRunning())
            dlg.ConsoleAppend(FormatText("Closing serial port COM%d...\r\n", channel->PortId()));
    }
    dlg.repaint();
    dlg.Link().CloseBoth();
    dlg.Log().Close();
    dlg.StopSilenceWatch();
    dlg.EndDepthAlarm();
    dlg.ConsoleAppend("\r\n>> Serial Port disconnected.\r\n");
    dlg.SetControlText(kDownloadButtonId, "START Download");
    dlg.Control(Id::DataFolder)->setEnabled(true);
    dlg.SetProgressRange(100);
    dlg.Connection().SetNextPressDisconnects(false);
    dlg.SetControlText(Id::Connect, "Connect");
    EndPress(dlg);
    dlg.SetProgressFull();
}

// Nothing of a playback or the Test button may hold the live intake (step
// mode off, no pending step or stop), no file can be played inside the
// sequence (it would close the data log just opened and share the line
// buffer with the live intake), and the session counters start at zero.
void PrepareConnect(CVessaDlg& dlg)
{
    dlg.ResetPlaybackState();
    dlg.Control(Id::SelectInputFile)->setEnabled(false);
    dlg.Intake().Params().Pitch_deg = 0.0f;
    dlg.Intake().Params().Roll_deg = 0.0f;
    dlg.Intake().Params().VertRotationPos_deg = 0.0f;
    dlg.Log().SetActive(false);
    dlg.Intake().SetBytesIn(0);
    dlg.Playback().SetPlayFileLength(0);
    dlg.Commands().SetEchoCommands(true);
    dlg.Connection().ClearQuitRequest();
    dlg.ForgetOverflowShown();
}

// A failed connect leaves the window disconnected and ready for another try.
void StayDisconnected(CVessaDlg& dlg)
{
    dlg.ConsoleAppend(">> Can't open serial port!  \r\n");
    dlg.Connection().EndConnect(false);
    dlg.Control(Id::SelectInputFile)->setEnabled(true);
    dlg.Control(Id::DataFolder)->setEnabled(true);
    EndPress(dlg);
}

// Opens the instrument channel from the port and speed lists; the port
// number, or 0 when the text names no port or the port does not open.
int OpenInstrumentChannel(CVessaDlg& dlg)
{
    const int port = ParsePortNumber(dlg.ControlText(Id::DevicePort).substr(0, kPortTextMax));
    if (port == 0) {
        dlg.SetControlText(kStatusLineId, " STATUS: Can't open serial port!  ");
        return 0;
    }
    dlg.SaveSettings();
    const int rate =
        ParseBaudRate(dlg.ControlText(Id::DeviceSpeed).substr(0, kPortTextMax), kDeviceDefaultBaud);
    dlg.Link().Device().SetPortId(static_cast<uint16_t>(port));
    if (dlg.Link().Device().Open(&dlg, port, rate) == 0) {
        dlg.Dialogs().Message(kMessageTitle, FormatText("Can't open COM%d", port));
        if (dlg.ProgressCount().HasRange())
            dlg.SetProgressFull();
        return 0;
    }
    dlg.ConsoleAppend(FormatText(">> Pelagrix Serial port COM%d Speed=%d bps OK.\r\n", port, rate));
    // From here the instrument's bytes are live data, never paced like a
    // played file, and logged once the log is open.
    dlg.Connection().BeginConnect();
    return port;
}

// The GPS receiver is optional: its failure never undoes the instrument
// connection.
void OpenGpsChannel(CVessaDlg& dlg)
{
    dlg.Connection().SetGpsPort(0);
    const std::string gpsText = dlg.ControlText(Id::GpsPort).substr(0, kPortTextMax);
    if (gpsText.find("COM") == std::string::npos)
        return;
    const int gps = ParsePortNumber(gpsText);
    if (gps == 0) {
        dlg.SetControlText(kStatusLineId, " STATUS: Can't open GPS serial port!  ");
        dlg.ConsoleAppend(">> Can't open GPS serial port!  \r\n");
    }
    dlg.SaveSettings();
    const int gpsRate =
        ParseBaudRate(dlg.ControlText(Id::GpsSpeed).substr(0, kPortTextMax), kGpsDefaultBaud);
    dlg.Link().Gps().SetPortId(static_cast<uint16_t>(gps));
    if (dlg.Link().Gps().Open(&dlg, gps, gpsRate) == 1) {
        dlg.ConsoleAppend(
            FormatText(">> GPS      Serial port COM%d Speed=%d bps OK.\r\n\r\n", gps, gpsRate));
        dlg.Connection().SetGpsPort(gps);
        return;
    }
    dlg.Dialogs().Message(kMessageTitle, FormatText("Can't open GPS COM%d", gps));
    dlg.ConsoleAppend(">> Can't open GPS serial port!  \r\n");
    if (dlg.ProgressCount().HasRange())
        dlg.SetProgressFull();
}

void StartLogging(CVessaDlg& dlg)
{
    dlg.Connection().SetNextPressDisconnects(true);
    dlg.SetControlText(Id::Connect, "Disconnect");
    dlg.ProgressStep();
    dlg.OpenLogAtConnect();
    dlg.WarnIfDataFolderLow();
    dlg.Control(Id::DataFolder)->setEnabled(false);
}

// The intake starts with an empty line and no ping under way.
void ResetIntake(CVessaDlg& dlg)
{
    dlg.Intake().ResetStream();
    dlg.Intake().ClearLine();
    dlg.GpsStream().ResetLine();
    dlg.Log().ResetGpsBlock();
}

// Every parameter goes to the instrument. Received data keeps being
// processed during the apply's waits; the button stays disabled, so a
// disconnect cannot run inside the apply and leave a half-finished connect.
void SendAllParameters(CVessaDlg& dlg)
{
    dlg.Commands().SetSendAllParams(true);
    dlg.ApplyParameters();
}

void FinishConnect(CVessaDlg& dlg)
{
    dlg.Connection().EndConnect(true);
    dlg.Control(Id::SelectInputFile)->setEnabled(true);
    // The parameter lists show the instrument's own values once its first
    // complete ping header after the apply has arrived. Asked for only now:
    // a header still in flight during the apply would otherwise overwrite the
    // operator's choices before they are sent.
    dlg.Commands().SetRereadPending(true);

    // Instrument bytes still waiting (a backlog under 100,000 bytes) are
    // copied into the reply buffer. They also stay for the intake: the data
    // log has been open since before the apply, and taking them out of the
    // stream would cut a hole into the ping they belong to.
    const int32_t waiting = dlg.Link().Device().QueueUsed();
    if (waiting >= 1 && waiting < 100000) {
        DeviceCommands& commands = dlg.Commands();
        commands.EndReply(dlg.Link().Device().CopyQueued(commands.ReplyBuffer(), waiting));
    }
    dlg.Link().Gps().ResetQueue(true);
    dlg.StartSilenceWatch();

    EndPress(dlg);
    dlg.SetProgressFull();
}

}  // namespace

void CVessaDlg::OnConnect()
{
    BeginPress(*this);
    // The button's caption shows which way it works.
    if (m_Session.Connection().NextPressDisconnects()) {
        Disconnect(*this);
        UpdateStatusLamp();
        return;
    }
    PrepareConnect(*this);
    if (OpenInstrumentChannel(*this) == 0) {
        StayDisconnected(*this);
        return;
    }
    OpenGpsChannel(*this);
    StartLogging(*this);
    ResetIntake(*this);
    SendAllParameters(*this);
    FinishConnect(*this);
    UpdateStatusLamp();
}

void CVessaDlg::ChannelMessage(const std::string& title, const std::string& text)
{
    if (text == kOverflowMessage) {
        // A flood overflows the ring again and again: it is told once.
        if (m_OverflowShown)
            return;
        m_OverflowShown = true;
        // Over a box already open a second one would stack modally.
        if (QApplication::activeModalWidget()) {
            std::string line = text;
            std::replace(line.begin(), line.end(), '\n', ' ');
            line.erase(std::unique(line.begin(), line.end(),
                                   [](char a, char b) { return a == ' ' && b == ' '; }),
                       line.end());
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            ConsoleAppendOnOwnLine(">> " + line + "\r\n");
            return;
        }
    }
    Dialogs().Message(title, text);
}
