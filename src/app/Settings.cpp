// The settings store: the texts of twelve lists, kept in the per-user INI
// file of the program ($XDG_CONFIG_HOME/Halvorn/Vessa.ini, section
// "Pelagrix01"). Loaded once at start-up, saved only when connecting.

#include <QComboBox>
#include <QFile>
#include <QSettings>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/CVessaDlg.h"
#include "app/LiveViewControl.h"
#include "app/MainWindowLayout.h"
#include "app/SettingsKeys.h"
#include "app/SettingsRules.h"
#include "platform/SettingsFileCheck.h"
#include "platform/TerminalText.h"
#include "platform/Text.h"
#include "serial/DevicePath.h"
#include "platform/UserSettings.h"

namespace {

// The key is joined under the settings section as "section/key", so every list value lives in one
// group.
QString KeyPath(const SettingsKey& key)
{
    return QString(kSettingsSection) + "/" + QString::fromLatin1(key.key);
}

}  // namespace

void CVessaDlg::CheckSettingsFile()
{
    // Once a detour exists, the file has already been judged for this run, so the check is not
    // repeated.
    if (m_SettingsDetour)
        return;
    const std::string path = UserSettingsPath();
    const SettingsFileVerdict verdict = PrepareSettingsFile(path);
    if (verdict.use == SettingsFileUse::Use)
        return;
    // Only an Avoid verdict installs the detour. Any other verdict that is not Use just reports
    // its problem and keeps the file.
    if (verdict.use == SettingsFileUse::Avoid)
        m_SettingsDetour = std::make_unique<UserSettingsDetour>();
    ConsoleAppend(">> Settings: " + TerminalText(path) + " " + TerminalText(verdict.problem) +
                  (verdict.use == SettingsFileUse::Avoid
                       ? "; it is left alone, the defaults are used and nothing is stored this run."
                       : ".") +
                  "\r\n");
}

// Checks the settings file, then sets each list from its stored text, falling back to the key's
// item. After that it reports unusable port entries, loads the alarms and the switch options, and
// restores the layout, the NMEA output and the live view.
void CVessaDlg::LoadSettings()
{
    CheckSettingsFile();
    QSettings store = UserSettings();
    for (const SettingsKey& key : kSettingsKeys) {
        QComboBox* list = List(key.listId);
        const std::string value =
            FromQt(store.value(KeyPath(key), QString::fromLatin1(key.defaultText)).toString());
        std::vector<std::string> items;
        items.reserve(static_cast<size_t>(list->count()));
        for (int i = 0; i < list->count(); ++i)
            items.push_back(FromQt(list->itemText(i)));
        // The match ignores ASCII case and returns -1 when no item matches.
        int index = FindStoredItem(items, value);
        // A stored number that the parameter display would itself have produced is shown as typed
        // text on the fallback item, and not replaced by an item.
        if (index < 0 && IsShownInstrumentText(key.listId, value) && key.fallbackItem < list->count()) {
            // The instrument's own value as the list showed it when stored:
            // shown again as it was.
            list->setCurrentIndex(key.fallbackItem);
            list->setEditText(ToQt(value));
            continue;
        }
        if (index < 0) {
            index = key.fallbackItem;
            // A stored text that is no item of the list is said, not passed
            // over in silence.
            if (store.contains(KeyPath(key)) && index < list->count())
                ConsoleAppend(">> Settings: " + std::string(kSettingsSection) + "/" + key.key + "=" +
                              TerminalText(value) + " is not one of the list's texts; using \"" +
                              FromQt(list->itemText(index)) + "\".\r\n");
        }
        // A fallback index past the end of the list leaves the list as it is.
        if (index >= list->count())
            continue;
        list->setCurrentIndex(index);
        // Selecting the current item again leaves a typed text in place.
        list->setEditText(list->itemText(index));
    }
    ReportUnusablePortMap(store);
    LoadAlarmSettings(store);
    // Load returns the names of values that are not switch texts. Its second argument is true once
    // the intake has a last ping.
    for (const std::string& bad : m_Options.Load(store, m_Session.Intake().LastPing() != 0))
        ConsoleAppend(">> Settings: " + TerminalText(bad) +
                      " is not true or false; using false.\r\n");
    m_Layout->Restore(store);
    LoadNmeaOutSettings();
    LiveView().LoadSettings();
}

void CVessaDlg::ReportUnusablePortMap(QSettings& store)
{
    store.beginGroup(QStringLiteral("Ports"));
    for (const QString& name : store.childKeys()) {
        const std::string key = FromQt(name);
        const QByteArray bytes = QFile::encodeName(store.value(name).toString().trimmed());
        const std::string path(bytes.constData(), static_cast<size_t>(bytes.size()));
        const std::string problem = PortMapProblem(key, path);
        if (problem.empty())
            continue;
        // A problem that starts with "names no port" means the key is no port. Every other problem
        // still names a port, whose number is read with atoi from the key's text after its first
        // three characters.
        const bool port = problem.rfind("names no port", 0) != 0;
        const int number = port ? std::atoi(key.c_str() + 3) : 0;
        const std::string fallback = port ? DefaultDevicePathForPort(number) : std::string();
        ConsoleAppend(">> Settings: Ports/" + TerminalText(key) + "=" + TerminalText(path) + " " +
                      problem + "; " +
                      (port ? (fallback.empty() ? "the port has no device." : "using " + fallback + ".")
                            : "ignored.") +
                      "\r\n");
    }
    store.endGroup();
}

// Each list text is cut to the stored maximum before writing. Sync writes the values out to the
// file right away.
void CVessaDlg::SaveSettings()
{
    QSettings store = UserSettings();
    for (const SettingsKey& key : kSettingsKeys)
        store.setValue(KeyPath(key), ToQt(TextForStore(ControlText(key.listId))));
    store.sync();
}
