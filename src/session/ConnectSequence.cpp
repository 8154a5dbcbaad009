#include "session/ConnectSequence.h"

#include <sys/stat.h>

#include "device/DeviceCommands.h"
#include "intake/DeviceIntake.h"
#include "intake/GpsIntake.h"
#include "logging/DataLog.h"
#include "platform/FormatText.h"

#include "platform/OperatorReport.h"
#include "platform/ProgramNames.h"
#include "playback/PlaybackState.h"
#include "serial/CCommPort.h"
#include "serial/ConnectionState.h"
#include "serial/PortParsing.h"
#include "serial/SerialLink.h"

namespace {

// Port and speed texts are read with room for 29 characters.
constexpr size_t kPortTextMax = 29;

std::string Cut(const std::string& text)
{
    return text.substr(0, kPortTextMax);
}

}  // namespace

void ConnectSequence::Enter(ConnectView& view, ConnectPhase phase)
{
    m_Phase = phase;
    view.PhaseChanged(phase);
}

PressOutcome ConnectSequence::Press(ConnectView& view, const ConnectChoices& choices)
{
    BeginPress(view);
    if (m_Parts.connection.NextPressDisconnects())
        return Disconnect(view);
    PrepareConnect(view);
    Enter(view, ConnectPhase::OpeningDevice);
    if (OpenDeviceChannel(view, choices) == 0)
        return StayDisconnected(view);
    Enter(view, ConnectPhase::OpeningGps);
    OpenGpsChannel(view, choices);
    Enter(view, ConnectPhase::OpeningLog);
    StartLogging(view, choices);
    ResetIntake();
    // Every parameter goes to the instrument. Received data keeps being
    // processed during the apply's waits; the button stays held, so a
    // disconnect cannot run inside the apply and leave a half-finished
    // connect.
    Enter(view, ConnectPhase::SendingParameters);
    m_Parts.commands.SetSendAllParams(true);
    view.ApplyAllParameters();
    FinishConnect(view);
    Enter(view, ConnectPhase::Connected);
    return PressOutcome::Connected;
}

// Every press: the reply display and the connection state start afresh; the
// button stays held until the sequence has ended.
void ConnectSequence::BeginPress(ConnectView& view)
{
    m_Parts.commands.ClearReplyDisplay();
    m_Parts.connection.SetConnected(0);
    m_Parts.intake.DbtSeen() = 0;
    m_Parts.connection.SetButtonHeld(true);
    view.HoldButton(true);
}

// Ends a press, whichever way it went.
void ConnectSequence::EndPress(ConnectView& view)
{
    m_Parts.connection.SetButtonHeld(false);
    view.HoldButton(false);
}

PressOutcome ConnectSequence::Disconnect(ConnectView& view)
{
    Enter(view, ConnectPhase::Disconnecting);
    // Feedback at the click: a console line per open port, painted before
    // the ports close.
    for (CCommPort* channel : {&m_Parts.link.Device(), &m_Parts.link.Gps()}) {
        if (channel->IsRunning())
            m_Parts.report.ReportLine(
                FormatText("Closing serial port COM%d...\r\n", channel->PortId()));
    }
    view.Repaint();
    m_Parts.link.CloseBoth();
    m_Parts.log.Close();
    view.LiveEnds();
    m_Parts.report.ReportLine("\r\n>> Serial Port disconnected.\r\n");
    view.ShowDownloadIdle();
    view.AllowDataFolderChoice(true);
    view.SetProgressRange(100);
    m_Parts.connection.SetNextPressDisconnects(false);
    view.ShowNextPress(false);
    EndPress(view);
    view.SetProgressFull();
    Enter(view, ConnectPhase::Disconnected);
    return PressOutcome::Disconnected;
}

// Nothing of a playback or the Test button may hold the live intake (step
// mode off, no pending step or stop), no file can be played inside the
// sequence (it would close the data log just opened and share the line
// buffer with the live intake), and the session counters start at zero.
void ConnectSequence::PrepareConnect(ConnectView& view)
{
    view.ForgetPlayback();
    view.AllowPlayFileChoice(false);
    DeviceParamsRecord& params = m_Parts.intake.Params();
    params.Pitch_deg = 0.0f;
    params.Roll_deg = 0.0f;
    params.VertRotationPos_deg = 0.0f;
    m_Parts.log.SetActive(false);
    m_Parts.intake.SetBytesIn(0);
    m_Parts.playback.SetPlayFileLength(0);
    m_Parts.commands.SetEchoCommands(true);
    m_Parts.connection.ClearQuitRequest();
}

// A failed connect leaves the session disconnected and ready for another try.
PressOutcome ConnectSequence::StayDisconnected(ConnectView& view)
{
    m_Parts.report.ReportLine(">> Can't open serial port!  \r\n");
    m_Parts.connection.EndConnect(false);
    view.AllowPlayFileChoice(true);
    view.AllowDataFolderChoice(true);
    EndPress(view);
    Enter(view, ConnectPhase::Disconnected);
    return PressOutcome::Failed;
}

// Opens the instrument channel from the port and speed texts; the port
// number, or 0 when the text names no port or the port does not open.
int ConnectSequence::OpenDeviceChannel(ConnectView& view, const ConnectChoices& choices)
{
    const int port = ParsePortNumber(Cut(choices.devicePort));
    if (port == 0) {
        view.ShowStatusLine(" STATUS: Can't open serial port!  ");
        return 0;
    }
    view.SaveSettings();
    const int rate = ParseBaudRate(Cut(choices.deviceSpeed), kDeviceDefaultBaud);
    m_Parts.link.Device().SetPortId(static_cast<uint16_t>(port));
    if (m_Parts.link.Device().Open(&view.Channels(), port, rate) == 0) {
        m_Parts.report.ReportMessage(kMessageBoxTitle, FormatText("Can't open COM%d", port));
        view.FinishProgress();
        return 0;
    }
    m_Parts.report.ReportLine(
        FormatText(">> Pelagrix Serial port COM%d Speed=%d bps OK.\r\n", port, rate));
    // From here the instrument's bytes are live data, never paced like a
    // played file, and logged once the log is open.
    m_Parts.connection.BeginConnect();
    return port;
}

// The GPS receiver is optional: its failure never undoes the instrument
// connection.
void ConnectSequence::OpenGpsChannel(ConnectView& view, const ConnectChoices& choices)
{
    m_Parts.connection.SetGpsPort(0);
    const std::string gpsText = Cut(choices.gpsPort);
    if (gpsText.find("COM") == std::string::npos)
        return;
    const int gps = ParsePortNumber(gpsText);
    if (gps == 0) {
        view.ShowStatusLine(" STATUS: Can't open GPS serial port!  ");
        m_Parts.report.ReportLine(">> Can't open GPS serial port!  \r\n");
    }
    view.SaveSettings();
    const int gpsRate = ParseBaudRate(Cut(choices.gpsSpeed), kGpsDefaultBaud);
    m_Parts.link.Gps().SetPortId(static_cast<uint16_t>(gps));
    if (m_Parts.link.Gps().Open(&view.Channels(), gps, gpsRate) == 1) {
        m_Parts.report.ReportLine(
            FormatText(">> GPS      Serial port COM%d Speed=%d bps OK.\r\n\r\n", gps, gpsRate));
        m_Parts.connection.SetGpsPort(gps);
        return;
    }
    m_Parts.report.ReportMessage(kMessageBoxTitle, FormatText("Can't open GPS COM%d", gps));
    m_Parts.report.ReportLine(">> Can't open GPS serial port!  \r\n");
    view.FinishProgress();
}

void ConnectSequence::StartLogging(ConnectView& view, const ConnectChoices& choices)
{
    m_Parts.connection.SetNextPressDisconnects(true);
    view.ShowNextPress(true);
    view.ProgressStep();
    OpenLog(view, choices.dataFolder);
    m_Parts.report.ReportLine(m_Parts.log.LowDiskWarning());
    view.AllowDataFolderChoice(false);
}

void ConnectSequence::OpenLog(ConnectView& view, const std::string& folderText)
{
    if (m_Parts.log.IsOpen())
        m_Parts.log.Close();
    if (m_Parts.log.IsActive() || m_Parts.log.IsOpen())
        return;
    m_Parts.log.ForgetOpenError();

    // "Do not write data!" and anything too short to be a folder mean no log.
    if (folderText.size() <= 2 || folderText.find('!') != std::string::npos)
        return;

    m_Parts.log.SetDataFolder(folderText);
    ::mkdir(folderText.c_str(), 0777);  // one level; a failure shows at the open
    m_Parts.log.MakeLogName(m_Parts.intake.Params().DeviceID);
    view.Repaint();
    m_Parts.log.Open();
    m_Parts.log.SetActive(m_Parts.log.IsOpen());
}

// The intake starts with an empty line and no ping under way.
void ConnectSequence::ResetIntake()
{
    m_Parts.intake.ResetStream();
    m_Parts.intake.ClearLine();
    m_Parts.gps.ResetLine();
    m_Parts.log.ResetGpsBlock();
}

void ConnectSequence::FinishConnect(ConnectView& view)
{
    m_Parts.connection.EndConnect(true);
    view.AllowPlayFileChoice(true);
    // The parameter lists show the instrument's own values once its first
    // complete ping header after the apply has arrived. Asked for only now:
    // a header still in flight during the apply would otherwise overwrite the
    // operator's choices before they are sent.
    m_Parts.commands.SetRereadPending(true);

    // Instrument bytes still waiting (a backlog under 100,000 bytes) are
    // copied into the reply buffer. They also stay for the intake: the data
    // log has been open since before the apply, and taking them out of the
    // stream would cut a hole into the ping they belong to.
    const int32_t waiting = m_Parts.link.Device().QueueUsed();
    if (waiting >= 1 && waiting < 100000) {
        DeviceCommands& commands = m_Parts.commands;
        commands.EndReply(m_Parts.link.Device().CopyQueued(commands.ReplyBuffer(), waiting));
    }
    m_Parts.link.Gps().ResetQueue(true);
    view.LiveBegins();

    EndPress(view);
    view.SetProgressFull();
}
