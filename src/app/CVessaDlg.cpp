#include "app/CVessaDlg.h"
#include "app/MainWindowLayout.h"
#include "app/LiveViewControl.h"
#include "app/PlaybackSeekBar.h"
#include "app/WindowPingListeners.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>
#include <filesystem>

#include "app/DataFolders.h"
#include "intake/PingStore.h"
#include "app/QtOperatorDialogs.h"
#include "display/DisplayFonts.h"
#include "nmeaout/NmeaOutput.h"
#include "platform/DataArrivedEvent.h"
#include "platform/EventPump.h"
#include "platform/UserSettings.h"
#include "ports/PortMonitor.h"
#include "serial/CCommPort.h"
#include "ui/ControlTable.h"
#include "ui/ExitQuestion.h"

CVessaDlg::CVessaDlg(QWidget* parent) : QDialog(parent)
{
    m_Dialogs = std::make_unique<QtOperatorDialogs>(this);
    CreateControls();
    ConnectHandlers();
    ListenToPings();
}

// Each consumer of the ping stream is one listener; a completed ping reaches
// the NMEA output and the alarm first, then the live view, then the echogram.
void CVessaDlg::ListenToPings()
{
    m_Session.SetDebugTextQuery([this] { return m_Switches.DebugButtons() == 1; });
    m_PingListeners.push_back(std::make_unique<ParameterPingView>(*this));
    m_PingListeners.push_back(std::make_unique<GpsPingView>(*this));
    m_PingListeners.push_back(std::make_unique<PlayedPingNotes>(*this));
    m_PingListeners.push_back(std::make_unique<NmeaAndAlarmWatch>(*this));
    for (const std::unique_ptr<PingListener>& listener : m_PingListeners)
        m_Session.Listeners().Add(*listener);
    m_Session.Listeners().Add(LiveView());
    m_PingListeners.push_back(std::make_unique<EchogramPingView>(*this));
    m_Session.Listeners().Add(*m_PingListeners.back());
}

CVessaDlg::~CVessaDlg()
{
    // The port monitor checks the port lists when their edit field loses
    // the focus. The base class destructor hides the window, which moves the
    // focus after this object's members are gone: the monitor goes first so
    // it never reads a half-destroyed window.
    delete m_PortMonitor;
    m_PortMonitor = nullptr;
    // A watch thread must not post to a window that is gone.
    m_Session.Link().Release(this);
    // Files still open are closed by their owners, without writing more.
}

void CVessaDlg::SetDialogs(std::unique_ptr<OperatorDialogs> dialogs)
{
    m_Dialogs = std::move(dialogs);
}

bool CVessaDlg::OnInitDialog()
{
    m_Session.Intake().SetLastPing(0);
    StartUp();
    m_Echogram.SetFonts(DisplayStatusFont(), DisplayLabelFont());
    InstallPlaybackKeys();
    return true;
}

void CVessaDlg::StartUp()
{
    m_Session.Intake().SetBytesIn(0);
    m_Session.Playback().SetPlayFileLength(0);
    m_Session.Generator().ClearDetection();
    m_Session.Connection().ClearQuitRequest();
    m_Session.Connection().SetConnected(0);
    m_Session.Log().SetActive(false);
    m_Session.Commands().Reset();
    m_Echogram.Reset();
    ResetPlaybackState();
    m_Switches.SetDebugButtons(0);
    m_Session.Generator().SetMode(0);

    m_Session.Intake().Params() = {};

    BuildPortLists();
    if (List(Id::DevicePort)->count() > 0)
        List(Id::DevicePort)->setCurrentIndex(0);

    const std::string home = HomeFolderWithSlash();
    for (const ListEntriesDef& item : MainWindowListEntries()) {
        QComboBox* list = List(item.id);
        list->clear();
        if (item.id == Id::DataFolder) {
            for (const std::string& entry : DataFolderListEntries(home))
                list->addItem(QString::fromLatin1(entry.c_str()));
        } else {
            for (const char* entry : item.entries)
                list->addItem(QString::fromLatin1(entry));
        }
        list->setCurrentIndex(item.selected);
    }

    SetControlText(Id::DeviceLabel, " Device: Pelagrix");
    ClearGpsPanel();
    ShowReadoutLabels();

    ConsoleAppend(" >> - Connect Device. \r\n");
    ConsoleAppend(" >> - Set Serial Port Number and baudrate.\r\n");
    ConsoleAppend(" >> - Click button CONNECT.\r\n");

    SetProgressRange(20);

    PumpingDelay(2000);

    m_Session.Log().SetDataFolder(home);

    m_Session.Pings().ClearAllRows();

    ApplyDataOutputKeywords();
    LoadSettings();
    ApplyDisplayChoices();
    Ports().Start();
}

void CVessaDlg::OnExit()
{
    m_Dialogs->SetBusyCursor(true);
    m_Session.Connection().AddQuitRequest();
    ConsoleAppend("Close serial port.\r\n");
    m_Session.Link().CloseBoth();
    ConsoleAppend("Exit!\r\n");
    m_Dialogs->SetBusyCursor(false);
    done(2);
}

bool CVessaDlg::ExitConfirmed(bool defaultYes)
{
    // An exit already under way is not asked about again.
    if (m_Session.Connection().Leaving())
        return true;
    ExitSituation situation;
    situation.recording = m_Session.Log().IsOpen() && m_Session.Log().IsActive();
    situation.logName = std::filesystem::path(m_Session.Log().LogPath()).filename().string();
    situation.connected = m_Session.Connection().Live();
    situation.portName = m_Session.Link().Device().PortName();
    situation.playing = m_Session.Playback().Running();
    situation.playName = std::filesystem::path(m_Session.Playback().InputPath()).filename().string();
    const std::string question = ExitQuestionText(situation);
    return question.empty() || m_Dialogs->AskYesNoWithDefault("Exit", question, defaultYes);
}

void CVessaDlg::PumpingDelay(int32_t ms)
{
    PumpEventsFor(ms);
}

bool CVessaDlg::event(QEvent* e)
{
    if (e->type() == kDataArrivedEventType) {
        OnDataArrived(static_cast<DataArrivedEvent*>(e)->PortId());
        return true;
    }
    return QDialog::event(e);
}

void CVessaDlg::closeEvent(QCloseEvent* e)
{
    if (!ExitConfirmed(true)) {
        e->ignore();
        return;
    }
    m_Session.Connection().AddQuitRequest();
    // The default close handling runs the cancel action, that is OnExit.
    QDialog::closeEvent(e);
}

void CVessaDlg::accept()
{
    OnOK();
}

void CVessaDlg::reject()
{
    OnExit();
}

void CVessaDlg::keyPressEvent(QKeyEvent* e)
{
    // Escape is easily pressed by mistake (a popup already closed): while
    // anything would be lost, it asks first and its default answer is No.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        if (ExitConfirmed(false))
            OnExit();
        return;
    }
    // Help key, or a key pressed with Alt (or F10) that reaches the window
    // itself: the about box, then the default handling.
    const bool altCombination = (e->modifiers() & Qt::AltModifier) && e->key() != Qt::Key_Alt;
    if (e->key() == Qt::Key_F1 || e->key() == Qt::Key_Help || e->key() == Qt::Key_F10 ||
        altCombination)
        ShowAboutBox();
    QDialog::keyPressEvent(e);
}

void CVessaDlg::contextMenuEvent(QContextMenuEvent* e)
{
    auto* menu = new QMenu(this);
    std::vector<std::pair<QAction*, std::function<void()>>> handlers;
    const auto entry = [&](const char* text, std::function<void()> handler) {
        QAction* action = menu->addAction(text);
        handlers.emplace_back(action, std::move(handler));
        return action;
    };
    entry("&About Pelagrix program...", [this] { ShowAboutBox(); });
    menu->addSeparator();
    entry("Save echogram image...", [this] { SaveEchogramImage(); });
    entry("Export data log...", [this] { ExportDataLogFile(); });
    entry("Export depth map...", [this] { ExportDepthMap(); });
    entry("&NMEA output...", [this] { ShowNmeaOutputDialog(); });
    entry("&Depth alarm...", [this] { ShowDepthAlarmDialog(); });
    QAction* figure =
        entry("Depth &figure", [this] { m_Options.ToggleDepthFigure(m_Session.Intake().LastPing() != 0); });
    figure->setCheckable(true);
    figure->setChecked(m_Echogram.DepthFigureShown());
    QAction* night = entry("Ni&ght", [this] { m_Options.ToggleNight(); });
    night->setCheckable(true);
    night->setChecked(m_Options.Night());
    QAction* clock = entry("Clock &time axis", [this] { m_Options.ToggleClockAxis(); });
    clock->setCheckable(true);
    clock->setChecked(m_Echogram.ClockAxis());
    entry("Event &mark\tF2", [this] { PlaceEventMark(); });
    QAction* live = entry("&Back to live", [this] { BackToLive(); });
    live->setEnabled(m_LookBack.Active());
    menu->addSeparator();
    AddPlaybackSpeedMenu(*menu);
    AddPlaybackPositionMenu(*menu);
    menu->addSeparator();
    QAction* slowRedraw = entry("Redraw every &2 s", [this] { m_Options.ToggleRedrawEveryTwoSeconds(); });
    slowRedraw->setCheckable(true);
    slowRedraw->setChecked(m_Options.RedrawEveryTwoSeconds());
    QAction* browser = entry("Live view in browser...", [this] { LiveView().Toggle(); });
    browser->setCheckable(true);
    browser->setChecked(LiveView().Running());
    if (m_Session.Playback().Running()) {
        // The playback loop runs below this handler: a menu with a loop of
        // its own would hold it until the menu closes. Shown without one,
        // the pings go on while the operator chooses.
        for (auto& [action, handler] : handlers)
            connect(action, &QAction::triggered, this, handler);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(e->globalPos());
        return;
    }
    // Otherwise the choice is carried out once the menu has closed.
    QAction* chosen = menu->exec(e->globalPos());
    menu->deleteLater();
    for (auto& [action, handler] : handlers) {
        if (action == chosen)
            handler();
    }
}

void CVessaDlg::ShowAboutBox()
{
    m_Dialogs->About();
}

PortMonitor& CVessaDlg::Ports()
{
    if (!m_PortMonitor)
        m_PortMonitor = new PortMonitor(this, *this, List(Id::DevicePort), List(Id::GpsPort));
    return *m_PortMonitor;
}

LinkState CVessaDlg::PortLinkState() const
{
    const ConnectionState& connection = m_Session.Connection();
    const bool disconnects = connection.NextPressDisconnects();
    if (connection.ButtonHeld() || (disconnects && connection.Connected() == 0))
        return LinkState::SequenceRunning;
    return disconnects && connection.Connected() != 0 ? LinkState::Connected : LinkState::Disconnected;
}
