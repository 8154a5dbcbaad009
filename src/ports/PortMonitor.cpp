/*
 * Keeps the instrument and GPS port lists in step with the device inventory. Start takes the first
 * inventory, marks both lists, prints the group hint and any unusable chosen port, connects the
 * lists' signals once, then starts folder watching and the one-second poll. Each folder change
 * restarts the single-shot settle timer, so a burst of changes yields one Refresh 300 ms after the
 * last of them. Refresh is refused while a sequence runs and only sets m_Pending, which the first
 * tick after the sequence turns into a refresh.
 */
#include "ports/PortMonitor.h"

#include <QBrush>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>

#include <filesystem>

#include "platform/Text.h"
#include "ports/PortReport.h"
#include "serial/CCommPort.h"
#include "serial/PortParsing.h"

namespace {

constexpr int kPollMs = 1000;
// Devices come with their links and permissions a moment after the node:
// changes are taken together once the folders have been quiet this long.
constexpr int kSettleMs = 300;

// Indices into m_Lists: 0 is the instrument's list, 1 the GPS receiver's.
constexpr int kPortLists[] = {0, 1};

}  // namespace

PortMonitor::PortMonitor(QObject* parent, PortMonitorHost& host, QComboBox* deviceList,
                         QComboBox* gpsList)
    : QObject(parent), m_Host(host), m_Lists{deviceList, gpsList}
{
    // The default source keeps root "/" from the struct and takes this process's own identity, so
    // access is asked of the kernel.
    m_Source.user = ProcessIdentity();
    m_Source.pathForPort = &CCommPort::DevicePathForPort;
    m_Poll.setInterval(kPollMs);
    m_Settle.setSingleShot(true);
    m_Settle.setInterval(kSettleMs);
    connect(&m_Poll, &QTimer::timeout, this, &PortMonitor::OnTick);
    connect(&m_Settle, &QTimer::timeout, this, &PortMonitor::Refresh);
    // QTimer::start restarts a running timer, so Refresh waits until the folders have been quiet
    // for the whole 300 ms.
    connect(&m_Watcher, &QFileSystemWatcher::directoryChanged, &m_Settle,
            qOverload<>(&QTimer::start));
}

void PortMonitor::SetSource(InventorySource source)
{
    m_Source = std::move(source);
}

void PortMonitor::Start()
{
    m_Ports = TakePortInventory(m_Source);
    MarkLists();
    m_Host.PortConsoleLine(GroupHintLine(m_Ports, m_Source.user));
    for (int id : kPortLists)
        CheckChoice(id);
    // Start may run again; the guard keeps each signal connected once, else every activation would
    // run CheckChoice twice.
    if (!m_Started) {
        m_Started = true;
        for (int id : kPortLists) {
            QComboBox* list = m_Lists[id];
            connect(list, &QComboBox::activated, this, [this, id] { CheckChoice(id); });
            // An editable list has a line edit, and a typed port is checked when editing finishes.
            if (list->lineEdit())
                connect(list->lineEdit(), &QLineEdit::editingFinished, this,
                        [this, id] { CheckChoice(id); });
        }
    }
    WatchFolders();
    m_Poll.start();
}

void PortMonitor::Refresh()
{
    if (SequenceRunning()) {
        m_Pending = true;
        return;
    }
    m_Pending = false;
    std::vector<PortEntry> now = TakePortInventory(m_Source);
    // The defaulted == compares every field, so any change in presence, access, group or name goes
    // on to mark and report.
    if (now == m_Ports)
        return;
    for (int number : NewlyPresentPorts(m_Ports, now)) {
        // Index number - 1 relies on the inventory holding COM1 to COM32 in order.
        const PortEntry& port = now[static_cast<size_t>(number - 1)];
        // A channel still holds the path of a device that was gone: the
        // operator decides whether to connect again.
        const bool openChannel = m_Host.ChannelHoldsDevice(port.path);
        m_Host.PortConsoleLine(openChannel ? PortBackLine(port) : PluggedInLine(port));
    }
    m_Ports = std::move(now);
    MarkLists();
    if (!Connected()) {
        for (int id : kPortLists)
            CheckChoice(id);
    }
    // A changed mapping may point into a folder not yet watched.
    WatchFolders();
}

void PortMonitor::MarkLists()
{
    for (int id : kPortLists) {
        QComboBox* list = m_Lists[id];
        // The palette's disabled text colour greys absent entries while they stay selectable.
        const QBrush grey(list->palette().color(QPalette::Disabled, QPalette::Text));
        for (int i = 0; i < list->count(); ++i) {
            const std::string text = FromQt(list->itemText(i));
            if (!text.starts_with("COM"))
                continue;
            const int number = ParsePortNumber(text);
            // Any non-zero number is used below as an index, so it must lie from 1 to 32.
            if (number == 0) {
                list->setItemData(i, ToQt(text + " names no device"), Qt::ToolTipRole);
                list->setItemData(i, grey, Qt::ForegroundRole);
                continue;
            }
            const PortEntry& port = m_Ports[static_cast<size_t>(number - 1)];
            list->setItemData(i, ToQt(PortTooltip(port)), Qt::ToolTipRole);
            // The device path and name are kept as item data under UserRole and UserRole + 1.
            list->setItemData(i, QString::fromLocal8Bit(port.path.c_str()), Qt::UserRole);
            list->setItemData(i, QString::fromUtf8(port.name.c_str()), Qt::UserRole + 1);
            // An empty QVariant clears the foreground, so a device that returns goes back to the
            // normal colour.
            list->setItemData(i, port.present ? QVariant() : QVariant(grey), Qt::ForegroundRole);
        }
    }
}

void PortMonitor::CheckChoice(int which)
{
    // m_Ports is empty until Start has run.
    if (m_Ports.empty() || SequenceRunning() || Connected())
        return;
    QComboBox* list = m_Lists[which];
    const int number = ParsePortNumber(FromQt(list->currentText()));
    if (number == 0) {
        list->setToolTip({});
        m_Reported.erase(which);
        return;
    }
    const PortEntry& port = m_Ports[static_cast<size_t>(number - 1)];
    list->setToolTip(ToQt(PortTooltip(port)));
    const std::string line = SelectedPortLine(port);
    if (line.empty()) {
        m_Reported.erase(which);
    } else if (m_Reported[which] != line) {
        m_Reported[which] = line;
        m_Host.PortConsoleLine(line);
    }
}

void PortMonitor::WatchFolders()
{
    QStringList folders;
    const auto add = [&folders](const std::string& folder) {
        const QString path = QString::fromLocal8Bit(folder.c_str());
        // QFileSystemWatcher is only given existing folders, each once.
        if (!folder.empty() && !folders.contains(path) && QFileInfo(path).isDir())
            folders.append(path);
    };
    add(UnderRoot(m_Source.root, "/dev"));
    add(UnderRoot(m_Source.root, "/dev/serial/by-id"));
    for (const PortEntry& port : m_Ports)
        add(std::filesystem::path(UnderRoot(m_Source.root, port.path)).parent_path().string());
    QStringList fresh;
    const QStringList watched = m_Watcher.directories();
    for (const QString& folder : folders)
        if (!watched.contains(folder))
            fresh.append(folder);
    if (!fresh.isEmpty())
        m_Watcher.addPaths(fresh);
}

void PortMonitor::OnTick()
{
    if (SequenceRunning())
        return;
    // While connected only a deferred refresh runs; folder changes still reach Refresh through the
    // settle timer.
    if (m_Pending || !Connected())
        Refresh();
}

bool PortMonitor::SequenceRunning() const
{
    return m_Host.PortLinkState() == LinkState::SequenceRunning;
}

bool PortMonitor::Connected() const
{
    return m_Host.PortLinkState() == LinkState::Connected;
}
