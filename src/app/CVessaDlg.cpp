#include "app/CVessaDlg.h"
#include "app/MainWindowLayout.h"
#include "app/PlaybackSeekBar.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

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

CVessaDlg::CVessaDlg(QWidget* parent) : QDialog(parent)
{
    m_Dialogs = std::make_unique<QtOperatorDialogs>(this);
    CreateControls();
    ConnectHandlers();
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
    m_Link.Release(this);
    // Files still open are closed by their owners, without writing more.
}

void CVessaDlg::SetDialogs(std::unique_ptr<OperatorDialogs> dialogs)
{
    m_Dialogs = std::move(dialogs);
}

bool CVessaDlg::OnInitDialog()
{
    m_Intake.SetLastPing(0);
    StartUp();
    m_Echogram.SetFonts(DisplayStatusFont(), DisplayLabelFont());
    InstallPlaybackKeys();
    return true;
}

void CVessaDlg::StartUp()
{
    m_Intake.SetBytesIn(0);
    m_Playback.SetPlayFileLength(0);
    m_Generator.ClearDetection();
    m_Connection.ClearQuitRequest();
    m_Connection.SetConnected(0);
    m_Log.SetActive(false);
    m_Commands.Reset();
    m_Echogram.Reset();
    ResetPlaybackState();
    m_Switches.SetDebugButtons(0);
    m_Generator.SetMode(0);

    m_Intake.Params() = {};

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

    m_Log.SetDataFolder(home);

    m_Pings.ClearAllRows();

    ApplyDataOutputKeywords();
    LoadSettings();
    ApplyDisplayChoices();
    Ports().Start();
}

void CVessaDlg::OnExit()
{
    m_Dialogs->SetBusyCursor(true);
    m_Connection.AddQuitRequest();
    ConsoleAppend("Close serial port.\r\n");
    m_Link.CloseBoth();
    ConsoleAppend("Exit!\r\n");
    m_Dialogs->SetBusyCursor(false);
    done(2);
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
    m_Connection.AddQuitRequest();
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
    QMenu menu(this);
    QAction* about = menu.addAction("&About Pelagrix program...");
    menu.addSeparator();
    QAction* saveImage = menu.addAction("Save echogram image...");
    QAction* exportLog = menu.addAction("Export data log...");
    QAction* depthMap = menu.addAction("Export depth map...");
    QAction* nmea = menu.addAction("&NMEA output...");
    QAction* alarm = menu.addAction("&Depth alarm...");
    QAction* figure = menu.addAction("Depth &figure");
    figure->setCheckable(true);
    figure->setChecked(m_Echogram.DepthFigureShown());
    QAction* night = menu.addAction("Ni&ght");
    night->setCheckable(true);
    night->setChecked(m_Options.Night());
    QAction* clock = menu.addAction("Clock &time axis");
    clock->setCheckable(true);
    clock->setChecked(m_Echogram.ClockAxis());
    QAction* mark = menu.addAction("Event &mark\tF2");
    QAction* live = menu.addAction("&Back to live");
    live->setEnabled(m_LookBack.Active());
    menu.addSeparator();
    AddPlaybackSpeedMenu(menu);
    AddPlaybackPositionMenu(menu);
    QAction* chosen = menu.exec(e->globalPos());
    if (chosen == about)
        ShowAboutBox();
    else if (chosen == saveImage)
        SaveEchogramImage();
    else if (chosen == exportLog)
        ExportDataLogFile();
    else if (chosen == depthMap)
        ExportDepthMap();
    else if (chosen == nmea)
        ShowNmeaOutputDialog();
    else if (chosen == alarm)
        ShowDepthAlarmDialog();
    else if (chosen == figure)
        m_Options.ToggleDepthFigure(m_Intake.LastPing() != 0);
    else if (chosen == night)
        m_Options.ToggleNight();
    else if (chosen == live)
        BackToLive();
    else if (chosen == mark)
        PlaceEventMark();
    else if (chosen == clock)
        m_Options.ToggleClockAxis();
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
    const bool captionDisconnect = ControlText(Id::Connect).size() > 7;
    if (!Button(Id::Connect)->isEnabled() || (captionDisconnect && m_Connection.Connected() == 0))
        return LinkState::SequenceRunning;
    return captionDisconnect && m_Connection.Connected() != 0 ? LinkState::Connected : LinkState::Disconnected;
}
