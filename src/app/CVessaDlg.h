#pragma once
// The main controller: the main window. It composes one object per
// subsystem (each owns its state) and keeps the window's own behaviour: the
// control table, the console, event routing and the pumping delay that paces
// every wait. Its operations live in app/, one file per subject, and call
// down into the subsystem folders, which never include this header.

#include <QDialog>
#include <QFont>
#include <QImage>
#include <QColor>
#include <QPoint>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/CommandSender.h"
#include "device/DeviceCommands.h"
#include "intake/DeviceIntake.h"
#include "intake/DepthAlarm.h"
#include "intake/PingSilence.h"
#include "intake/DeviceParams.h"
#include "intake/GpsIntake.h"
#include "intake/PingProcessor.h"
#include "app/DisplayOptions.h"
#include "display/DisplayArea.h"
#include "display/EchogramView.h"
#include "display/LookBack.h"
#include "intake/PingStore.h"
#include "intake/ReadoutText.h"
#include "intake/TestSignalGenerator.h"
#include "logging/DataLog.h"
#include "logging/EventMarks.h"
#include "logging/ReportLog.h"
#include "nmeaout/NmeaOutSettings.h"
#include "platform/FileHandle.h"
#include "platform/OperatorDialogs.h"
#include "platform/Pacer.h"
#include "playback/PlaybackState.h"
#include "ports/PortMonitorHost.h"
#include "serial/ChannelOwner.h"
#include "serial/ConnectionState.h"
#include "ui/KeywordSwitches.h"
#include "ui/ProgressCounter.h"
#include "serial/SerialLink.h"
#include "session/Session.h"
#include "platform/OperatorReport.h"

class QComboBox;
class QPushButton;
class QLabel;
class QCheckBox;
class KeptProgressBar;
class QProgressBar;
class QPlainTextEdit;
class QWidget;
class QMenu;
class QSettings;
class QTimer;
class NmeaOutput;
class LiveViewControl;
class PlaybackSeekBar;
class MainWindowLayout;
class UserSettingsDetour;
class PortMonitor;

class CVessaDlg : public QDialog,
                  public Pacer,
                  public CommandLineHost,
                  public ChannelOwner,
                  public PortMonitorHost,
                  public OperatorReport {
    Q_OBJECT
public:
    explicit CVessaDlg(QWidget* parent = nullptr);
    ~CVessaDlg() override;

    // ---- app/: start-up, exit, pumping delay --------------------------------
    bool OnInitDialog();
    void StartUp();
    void OnExit();
    // While connected, recording or playing, the operator is asked whether
    // to stop and exit (`defaultYes`: the answer Enter gives); true when the
    // exit may go ahead. Idle it asks nothing.
    bool ExitConfirmed(bool defaultYes);
    // The Exit button: asks first, then exits.
    void OnExitButton()
    {
        if (ExitConfirmed(true))
            OnExit();
    }
    void OnOK() {}
    void PumpingDelay(int32_t ms);
    // The pacer of the window's parts: every wait is a pumping delay.
    void Wait(int32_t ms) override { PumpingDelay(ms); }

    // Replaces the operator dialogs (message boxes, questions, file choosers,
    // busy cursor); tests install a scripted set.
    void SetDialogs(std::unique_ptr<OperatorDialogs> dialogs);
    OperatorDialogs& Dialogs() { return *m_Dialogs; }

    // ---- ui/: controls, console pane, keyword switches, about box -----------
    QWidget* Control(int id) const;
    QComboBox* List(int id) const;
    QPushButton* Button(int id) const;
    // Current text of a list or caption of any other control, Latin-1.
    std::string ControlText(int id) const;
    void SetControlText(int id, const std::string& text);

    void ConsoleAppend(const std::string& text);
    // A line the instrument sent of its own (not part of a ping), as "<< text".
    void ShowInstrumentReply(std::string_view line);
    void ConsoleAppend(const char* text);
    // Appends `text` at the start of a line: after a line break first when
    // the pane's last line holds text (an echoed command, a progress dot).
    void ConsoleAppendOnOwnLine(const std::string& text);
    void ConsoleDropLastLine(const char* marker);
    // The pane's whole text as 8-bit text with CR LF line breaks.
    std::string ConsoleText() const;
    void OnTypedInConsole();

    void EnableParameterControls(bool enable);
    void SetProgressRange(int32_t max);
    void ProgressStep();
    void SetProgressFull();
    // The bar that shows the progress count.
    KeptProgressBar& ProgressBar() const;
    // The bar's position and range as the program steps them.
    ProgressCounter& ProgressCount() { return m_Progress; }
    // The hidden switches' debug flag and debug controls.
    DebugSwitches& Switches() { return m_Switches; }
    void ApplySpeedKeywords();
    void ApplyDataOutputKeywords();
    void ShowAboutBox();

    // ---- app/: settings store ------------------------------------------------
    void LoadSettings();
    // One console line for each entry of the port map that cannot be used.
    void ReportUnusablePortMap(QSettings& store);
    // A settings file that is a link, a FIFO, a folder, a device or cannot
    // be read: named in the console, and the store detoured when it cannot
    // be used safely.
    void CheckSettingsFile();
    void SaveSettings();

    // ---- serial/: connection control -----------------------------------------
    void BuildPortLists();
    void OnConnect();
    // Connected or not, the connect sequence under way, the GPS channel's
    // port, the operator leaving.
    ConnectionState& Connection() { return m_Session.Connection(); }
    const ConnectionState& Connection() const { return m_Session.Connection(); }
    // The echogram store the intake writes and the display reads.
    PingStore& Pings() { return m_Session.Pings(); }
    // The instrument and GPS channels of this window.
    SerialLink& Link() { return m_Session.Link(); }
    // Where the channels report: this window, its dialogs and its console.
    QObject* ChannelEventTarget() override { return this; }
    // A message box; the input overflow's only once per connection, and as a
    // console line while another box is open.
    void ChannelMessage(const std::string& title, const std::string& text) override;
    // The next input overflow of this connection is shown again.
    void ForgetOverflowShown() { m_OverflowShown = false; }
    void ChannelConsoleLine(const std::string& text) override { ConsoleAppend(text); }

    // ---- ports/: port inventory and hot-plug watch ---------------------------
    // Created on first use, owned by the window.
    PortMonitor& Ports();
    // What the port monitor asks: the sequence's state, from the connection
    // state (the button held while a press runs or a file plays; a next
    // press that disconnects before the connect has finished is a connect
    // still applying).
    LinkState PortLinkState() const override;
    bool ChannelHoldsDevice(const std::string& path) const override { return m_Session.Link().Holds(path); }
    void PortConsoleLine(const std::string& line) override { ConsoleAppend(line); }

    // ---- device/: command console, parameter apply, device parameters ------
    // Commands to the instrument at its pace, echoed in the console.
    CommandSender& Sender() { return m_Sender; }
    void WriteCommandByte(unsigned char byte) override;
    void EchoCommand(const std::string& text) override;
    void CommandProgressStep() override;
    void OnSendCommand();
    void OnRereadParameters();
    void ApplyParameters();
    void ShowDeviceParams();
    // Command echo, send-all and re-read requests, the captured reply.
    DeviceCommands& Commands() { return m_Session.Commands(); }

    // ---- intake/: receive dispatch, ping stream, GPS, readout, generator ---
    // True while lines come from the instrument (connected, or the connect
    // sequence under way) rather than from a played file.
    bool LiveIntake() const { return m_Session.LiveIntake(); }
    void OnDataArrived(int portId);
    // The line buffer, the echosounder stream's state and the gap under way.
    DeviceIntake& Intake() { return m_Session.Intake(); }
    const DeviceIntake& Intake() const { return m_Session.Intake(); }
    int TakeGpsBytes() { return m_Session.TakeGpsBytes(); }
    // The GPS sentences: their line assembly and the GPS panel's lines.
    GpsIntake& GpsStream() { return m_Session.Gps(); }
    // The waiting line through the ping processor.
    void ProcessLine() { m_Session.ProcessLine(); }
    void ShowGpsLine(const char* line);
    void ClearGpsPanel();
    void ShowReadoutLabels();
    void UpdateSensorReadout();
    // The hidden signal generator and its last echo detection.
    TestSignalGenerator& Generator() { return m_Session.Generator(); }

    // ---- logging/: data log and report log -----------------------------------
    // The data log of the connection, in the folder the Output Data Folder
    // list shows ("Do not write data!" and anything too short: none).
    void OpenLogAtConnect();
    DataLog& Log() { return m_Session.Log(); }
    // The live view in a browser, made when first asked for.
    LiveViewControl& LiveView();
    // What the session and its parts tell the operator.
    void ReportLine(const std::string& text) override { ConsoleAppend(text); }
    void ReportMessage(const std::string& title, const std::string& text) override
    {
        Dialogs().Message(title, text);
    }
    void ReportLineInstead(const char* marker, const std::string& text) override
    {
        ConsoleDropLastLine(marker);
        ConsoleAppend(text);
    }
    void WriteReportLine();
    // One line into the report log when one is open; a failed write is named
    // in the console.
    void AppendReportLine(const std::string& line);

    // ---- display/: layers, renderer, composition ----------------------------
    void RenderEchogram();
    // Takes the display lists' texts into the picture at once.
    void ApplyDisplayChoices();
    void ConnectDisplayChoices();
    void PaintDisplay(QPainter& painter);
    // Asks for a repaint of the display area without erasing it first.
    void RequestDisplayRepaint();
    // The echogram drawn again and the display area repainted.
    void RedrawEchogram()
    {
        RenderEchogram();
        RequestDisplayRepaint();
    }
    // The newest ping drawn a moment from now (pings that came too soon
    // after a redraw), once however many ask.
    void RedrawEchogramSoon();
    void BuildPalette();
    // The display lists' choices as one value, kept as the lists change.
    const DisplaySettings& DisplayChoices() const { return m_DisplayChoices; }
    EchogramView& Echogram() { return m_Echogram; }
    const EchogramView& Echogram() const { return m_Echogram; }

    // ---- playback/: data log playback -----------------------------------------
    // The played file and its play/pause/step/stop state and pace.
    PlaybackState& Playback() { return m_Session.Playback(); }
    const PlaybackState& Playback() const { return m_Session.Playback(); }
    // The report log a playback writes when asked.
    ReportLog& Report() { return m_Report; }
    void OnSelectInputFile();
    int SelectInputFile();
    // False when the file could not be opened (nothing played).
    bool RunPlayback();
    void OnPlay();
    void OnPause();
    void OnStop();
    void OnStep();
    void OnReplay();
    void OnTest();
    // Back to "no playback": no pause, replay, step or stop pending and the
    // five playback buttons disabled. Start-up and the connect sequence use
    // it, so nothing of a playback or the Test button holds the live intake.
    void ResetPlaybackState();

    // Speed, keys and menu of a playback (Space pauses/resumes, Right steps).
    void InstallPlaybackKeys();
    bool HandlePlaybackKey(int key);
    void AddPlaybackSpeedMenu(QMenu& menu);
    // Start, back and forward while a file plays.
    void AddPlaybackPositionMenu(QMenu& menu);

    // ---- export/: echogram image and data log export -------------------------
    // The display area as composed on the screen.
    QImage ComposedDisplay();
    // -1 cancelled, 0 failed, 1 done.
    int SaveEchogramImage();
    int ExportDataLogFile();
    // The chosen data logs as one depth-map survey, beside the first of them.
    int ExportDepthMap();

    // ---- folderchooser/: data folder -------------------------------------------
    void BrowseDataFolder();

    // ---- nmeaout/: depth sentences to chart plotters over UDP and TCP --------
    void LoadNmeaOutSettings();
    void ApplyNmeaOutSettings(const NmeaOutSettings& settings);
    // After each completed ping: its depth, temperature and attitude.
    void SendPingNmea();
    // Each GPS sentence shown, when forwarding is on.
    void ForwardGpsNmea(const char* line);
    void ShowNmeaOutputDialog();
    // The outputs, null while none was asked for.
    NmeaOutput* NmeaOut() { return m_NmeaOut.get(); }
    const NmeaOutput* NmeaOut() const { return m_NmeaOut.get(); }

    // ---- top bar lamp: the log written, the playback's state -----------------
    void UpdateStatusLamp();
    // The lamp's text while it shows, else empty.
    std::string StatusLampShown() const;

    // ---- display options: depth figure, clock time axis, night colours ------
    DisplayOptions& Options() { return m_Options; }
    const DisplayOptions& Options() const { return m_Options; }

    // ---- event marks ------------------------------------------------------------
    // F2 and the context menu: the newest ping gets the next mark.
    void PlaceEventMark();
    const EventMarkLog& Events() const { return m_Events; }
    // Each GPS sentence shown: its fix is the position of a mark placed soon.
    void NoteGpsPosition(const char* line);
    // A played log's marks, from the events file beside it.
    void LoadPlayedEventMarks(const std::string& playedPath);
    // After each played ping: its mark, when it has one.
    void ShowPlayedEventMark(int32_t counter, int32_t pingNumber);

    // ---- looking back through the echogram --------------------------------------
    // The counter after the newest ping the echogram shows (the last ping when live).
    int32_t ShownEnd() const;
    // `pings` older (negative: newer); back at the newest is live again.
    void ScrollEchogram(int32_t pings);
    void BackToLive();
    bool LookingBack() const { return m_LookBack.Active(); }
    // "Looking back 312 pings (End: back to live)", empty when live.
    std::string LookBackText() const;

    // ---- pointer readout over the echogram ----------------------------------
    // Reads the echogram at display pixel `at` into the box beside it.
    void ShowPointerReadout(const QPoint& at);
    // Reads again at the pointer's last place over the echogram (nothing
    // when it is not over it): after each ping and each redraw.
    void RefreshPointerReadout();
    // The box's text while it shows, else empty.
    std::string PointerReadoutShown() const;

    // The display as the screen shows it: dimmed and reddened at night.
    void PaintDisplayOnScreen(QPainter& painter);

    // ---- depth alarm: limits on the reported altitude, live only ------------
    void LoadAlarmSettings(QSettings& store);
    void ShowDepthAlarmDialog();
    // After each completed live ping.
    void CheckDepthAlarm();
    // Ends a spell (disconnect) and takes the red strip away.
    void EndDepthAlarm();
    const DepthAlarm& Alarm() const { return m_Alarm; }

    // ---- the instrument's silence while connected ---------------------------
    // A live ping arrived: the silence (if shown) ends.
    void NotePingArrived();
    // Twice a second: a silence longer than a few ping intervals shows as
    // "NO DATA for N s" on the status strip, "--" as the depth figure, one
    // console line and (when the alarm asks for it) one bell.
    void CheckSilence();
    // The seconds of silence shown, nothing while pings arrive.
    std::optional<int64_t> SilentSeconds() const;
    void StartSilenceWatch();
    void StopSilenceWatch();

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    // A new size places the controls by the window layout rule and redraws
    // the echogram at the display's new size; size and position are stored.
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void accept() override;
    void reject() override;

private:
    void CreateControls();
    // What the display options ask of the window: repaints, a redraw, and
    // the window's own colours by day and at night.
    DisplayOptionsHooks OptionsHooks();
    void CreateStatusLamp();
    void CreatePointerBox();
    void StylePointerBox();
    void InstallEventMarkKey();
    // The small window that takes a mark's note; never blocks the intake.
    void AskEventNote(int number);
    // Moves the console's cursor to the end before an edit of the operator
    // and keeps drops and middle-button pastes out of the old lines; true
    // when the event was used.
    bool KeepConsoleTypingAtEnd(QObject* watched, QEvent* e);
    // Pointer moves and leaves on the echogram; the event goes on as it is.
    void HandleDisplayPointer(QEvent* e);
    // Wheel, drag and keys on the echogram; true when the event was used.
    bool HandleLookBackInput(QEvent* e);
    // Back to live after a minute without input (the lamp's timer asks).
    void ExpireLookBack();
    void ConnectHandlers();
    void ListenToPings();
    void ReadDisplayChoices();

    // The UDP and TCP outputs; null until the settings or the dialog ask
    // for output.
    std::unique_ptr<NmeaOutput> m_NmeaOut;
    std::unique_ptr<LiveViewControl> m_LiveView;
    PortMonitor* m_PortMonitor = nullptr;
    EchogramView m_Echogram{kDisplayWidth, kDisplayHeight};

    std::map<int, QWidget*> m_Controls;
    std::unique_ptr<MainWindowLayout> m_Layout;
    // Set while the settings file is not used (see CheckSettingsFile).
    std::unique_ptr<UserSettingsDetour> m_SettingsDetour;
    QPlainTextEdit* m_Console = nullptr;
    QLabel* m_Lamp = nullptr;
    QLabel* m_PointerBox = nullptr;
    QTimer* m_RedrawSoon = nullptr;
    // Where the pointer is over the echogram; none once it has left.
    std::optional<QPoint> m_PointerAt;
    // The input overflow has been told during this connection.
    bool m_OverflowShown = false;
    // Set while the program itself changes the console pane, so the change
    // notification only reacts to the operator's edits.
    bool m_ConsoleProgramEdit = false;
    // The characters typed into the console pane since the last Enter (at
    // most kTypedCommandMax, plus the CR of the Enter that ends them).
    std::string m_TypedCommand;
    // Set while a typed command is being sent: what the operator types
    // meanwhile is lost, an Enter included.
    bool m_SendingTypedCommand = false;
    std::unique_ptr<OperatorDialogs> m_Dialogs;
    ProgressCounter m_Progress;
    DebugSwitches m_Switches;
    // The line path: link, connection, intake, processor, data log, playback.
    Session m_Session{*this, *this};
    // The window's listeners of the session's pings, in the order they hear.
    std::vector<std::unique_ptr<PingListener>> m_PingListeners;
    CommandSender m_Sender{m_Session.Commands(), *this, *this};
    ReportLog m_Report;
    SensorReadout m_Readout;
    DisplaySettings m_DisplayChoices;
    std::unique_ptr<PlaybackSeekBar> m_SeekBar;
    DepthAlarm m_Alarm;
    PingSilence m_Silence;
    DisplayOptions m_Options{m_Echogram, OptionsHooks()};
    LookBack m_LookBack{kDisplayWidth};
    EventMarkLog m_Events;

    // The alarm's text onto the echogram's status strip when it changed.
    void ShowDepthAlarm();
    std::string StripAlarmText() const;
};
