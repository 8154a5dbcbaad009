#include "ports/PortMonitor.h"

#include <QBrush>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>

#include "app/CVessaDlg.h"
#include "platform/Text.h"
#include "ports/PortReport.h"
#include "serial/CCommPort.h"
#include "serial/PortParsing.h"
#include "ui/ControlTable.h"

namespace {

constexpr int kPollMs = 1000;
// Devices come with their links and permissions a moment after the node:
// changes are taken together once the folders have been quiet this long.
constexpr int kSettleMs = 300;

constexpr int kPortLists[] = {Id::DevicePort, Id::GpsPort};

}  // namespace

PortMonitor::PortMonitor(CVessaDlg* owner) : QObject(owner), m_Owner(owner)
{
    m_Source.user = ProcessIdentity();
    m_Source.pathForPort = &CCommPort::DevicePathForPort;
    m_Poll.setInterval(kPollMs);
    m_Settle.setSingleShot(true);
    m_Settle.setInterval(kSettleMs);
    connect(&m_Poll, &QTimer::timeout, this, &PortMonitor::OnTick);
    connect(&m_Settle, &QTimer::timeout, this, &PortMonitor::Refresh);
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
    m_Owner->ConsoleAppend(GroupHintLine(m_Ports, m_Source.user));
    for (int id : kPortLists)
        CheckChoice(id);
    if (!m_Started) {
        m_Started = true;
        for (int id : kPortLists) {
            QComboBox* list = m_Owner->List(id);
            connect(list, &QComboBox::activated, this, [this, id] { CheckChoice(id); });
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
    if (now == m_Ports)
        return;
    for (int number : NewlyPresentPorts(m_Ports, now)) {
        const PortEntry& port = now[static_cast<size_t>(number - 1)];
        // A channel still holds the path of a device that was gone: the
        // operator decides whether to connect again.
        const auto holds = [&port](const CCommPort& channel) {
            return channel.IsRunning() && channel.PortName() == port.path;
        };
        const bool openChannel = holds(g_DeviceChannel) || holds(g_GpsChannel);
        m_Owner->ConsoleAppend(openChannel ? PortBackLine(port) : PluggedInLine(port));
    }
    m_Ports = std::move(now);
    MarkLists();
    if (!Connected()) {
        for (int id : kPortLists)
            CheckChoice(id);
    }
    WatchFolders();
}

void PortMonitor::MarkLists()
{
    for (int id : kPortLists) {
        QComboBox* list = m_Owner->List(id);
        const QBrush grey(list->palette().color(QPalette::Disabled, QPalette::Text));
        for (int i = 0; i < list->count(); ++i) {
            const std::string text = FromQt(list->itemText(i));
            if (!text.starts_with("COM"))
                continue;
            const int number = ParsePortNumber(text);
            if (number == 0) {
                list->setItemData(i, ToQt(text + " names no device"), Qt::ToolTipRole);
                list->setItemData(i, grey, Qt::ForegroundRole);
                continue;
            }
            const PortEntry& port = m_Ports[static_cast<size_t>(number - 1)];
            list->setItemData(i, ToQt(PortTooltip(port)), Qt::ToolTipRole);
            list->setItemData(i, QString::fromLocal8Bit(port.path.c_str()), Qt::UserRole);
            list->setItemData(i, QString::fromUtf8(port.name.c_str()), Qt::UserRole + 1);
            list->setItemData(i, port.present ? QVariant() : QVariant(grey), Qt::ForegroundRole);
        }
    }
}

void PortMonitor::CheckChoice(int listId)
{
    if (m_Ports.empty() || SequenceRunning() || Connected())
        return;
    QComboBox* list = m_Owner->List(listId);
    const int number = ParsePortNumber(m_Owner->ControlText(listId));
    if (number == 0) {
        list->setToolTip({});
        m_Reported.erase(listId);
        return;
    }
    const PortEntry& port = m_Ports[static_cast<size_t>(number - 1)];
    list->setToolTip(ToQt(PortTooltip(port)));
    const std::string line = SelectedPortLine(port);
    if (line.empty()) {
        m_Reported.erase(listId);
    } else if (m_Reported[listId] != line) {
        m_Reported[listId] = line;
        m_Owner->ConsoleAppend(line);
    }
}

void PortMonitor::WatchFolders()
{
    QStringList folders;
    const auto add = [&folders](const std::string& folder) {
        const QString path = QString::fromLocal8Bit(folder.c_str());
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
    if (m_Pending || !Connected())
        Refresh();
}

bool PortMonitor::SequenceRunning() const
{
    // The button is disabled while a connect or disconnect runs; a caption
    // "Disconnect" without a finished connect is a connect still applying.
    const bool captionDisconnect = m_Owner->ControlText(Id::Connect).size() > 7;
    return !m_Owner->Button(Id::Connect)->isEnabled() ||
           (captionDisconnect && m_Owner->m_Connected == 0);
}

bool PortMonitor::Connected() const
{
    return m_Owner->ControlText(Id::Connect).size() > 7 && m_Owner->m_Connected != 0;
}

PortMonitor& CVessaDlg::Ports()
{
    if (!m_PortMonitor)
        m_PortMonitor = new PortMonitor(this);  // owned by the window
    return *m_PortMonitor;
}
