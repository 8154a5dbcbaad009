#pragma once
// Keeps the port inventory of the main window current: marks the entries of
// the instrument and GPS port lists (tooltip, device path and name as item
// data, absent ports greyed), tells the operator when the chosen port cannot
// be used, and reports devices that are plugged in.
//
// The inventory is taken again when the watched folders change (device
// folder, by-id links, the folders of mapped paths) and once a second while
// disconnected. It is never taken while a connect or disconnect sequence
// runs; a change seen then is handled once the sequence has ended.

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <map>
#include <string>
#include <vector>

#include "ports/PortInventory.h"
#include "ports/PortMonitorHost.h"

class QComboBox;

class PortMonitor : public QObject {
    Q_OBJECT
public:
    // Watches for `host` and marks the instrument and GPS port lists; the
    // lists must outlive the monitor. `parent` owns it.
    PortMonitor(QObject* parent, PortMonitorHost& host, QComboBox* deviceList, QComboBox* gpsList);

    // Where to look and as whom; the default is this system and this user.
    // Set before Start (tests point it at a temporary tree).
    void SetSource(InventorySource source);
    const InventorySource& Source() const { return m_Source; }

    // Takes the first inventory, marks the lists, prints the start-up lines
    // (group hint, chosen ports that cannot be used) and starts watching.
    void Start();
    // Takes the inventory again now, or once the running sequence has ended.
    void Refresh();

    const std::vector<PortEntry>& Inventory() const { return m_Ports; }

private:
    void MarkLists();
    // Reports the chosen port of a list when it cannot be used, once per
    // port and state.
    void CheckChoice(int which);
    void WatchFolders();
    void OnTick();
    bool SequenceRunning() const;
    bool Connected() const;

    PortMonitorHost& m_Host;
    // The instrument's list, then the GPS receiver's.
    QComboBox* m_Lists[2];
    InventorySource m_Source;
    std::vector<PortEntry> m_Ports;
    QFileSystemWatcher m_Watcher;
    QTimer m_Poll;
    QTimer m_Settle;
    bool m_Started = false;
    bool m_Pending = false;
    std::map<int, std::string> m_Reported;
};
