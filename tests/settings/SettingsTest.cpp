// The settings store over the started main window: first-run selections,
// matching of stored texts, the cut on save, and nothing stored without a
// connect.

#include <QComboBox>
#include <QSettings>

#include <gtest/gtest.h>

#include <memory>

#include "app/SettingsKeys.h"
#include "app/SettingsRules.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "ui/ControlTable.h"
#include "platform/UserSettings.h"
#include "serial/CCommPort.h"

namespace {

QSettings Store()
{
    return UserSettings();
}

void StoreValue(const char* key, const char* value)
{
    QSettings store = UserSettings();
    store.setValue(QString(kSettingsSection) + "/" + key, QString::fromLatin1(value));
    store.sync();
}

void ClearStore()
{
    QSettings store = UserSettings();
    store.remove(kSettingsSection);
    store.sync();
}

}  // namespace

// A window of its own started from an empty store: the cases run in any
// order, and the others store values.
TEST(Settings, FirstRunSelections)
{
    UserSettings().clear();
    auto window = std::make_unique<CVessaDlg>();
    window->SetDialogs(std::make_unique<ScriptedDialogs>());
    window->OnInitDialog();
    CVessaDlg& dlg = *window;
    struct Expected {
        int id;
        int index;
        const char* text;
    };
    const Expected expected[] = {
        {Id::DevicePort, 0, "COM1"},        {Id::DeviceSpeed, 5, "115200 (default)"},
        {Id::GpsPort, 0, "None"},           {Id::GpsSpeed, 5, "115200"},
        {Id::Range, 5, "20"},               {Id::TxLength, 2, "20 "},
        {Id::Interval, 1, " 0.2 "},         {Id::Deadzone, 2, "300"},
        {Id::Offset, 4, " 0 "},             {Id::Threshold, 1, "10"},
        {Id::TvgGain, 6, " 0 dB"},          {Id::OutputMode, 0, "Echosounder"},
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(dlg.List(e.id)->currentIndex(), e.index) << e.id;
        EXPECT_EQ(dlg.ControlText(e.id), e.text) << e.id;
    }
}

TEST(Settings, NothingIsStoredWithoutAConnect)
{
    CVessaDlg& dlg = StartedMainWindow();
    dlg.List(Id::Range)->setCurrentIndex(8);
    dlg.SetControlText(Id::DeviceSpeed, "9600");
    QSettings store = Store();
    store.sync();
    EXPECT_TRUE(store.childGroups().indexOf(kSettingsSection) < 0)
        << "keys: " << store.allKeys().join(",").toStdString();
}

TEST(Settings, StoredTextsSelectTheirItems)
{
    CVessaDlg& dlg = StartedMainWindow();
    struct Case {
        const char* key;
        const char* stored;
        int id;
        int index;
        const char* text;
    };
    const Case cases[] = {
        {"SerialPortNumber", "com7", Id::DevicePort, 6, "COM7"},           // letter case ignored
        {"SerialPortSpeed", "115200 (DEFAULT)", Id::DeviceSpeed, 5, "115200 (default)"},
        {"SerialGPSPortNumber", "None", Id::GpsPort, 65, "None"},          // the last "None"
        {"SerialGPSPortSpeed", "4800 (default)", Id::GpsSpeed, 0, "4800 (default)"},
        {"Range,m", "10", Id::Range, 3, "10"},
        {"Tx Pulse Length,uks", "100", Id::TxLength, 4, "100"},
        {"Interval,sec", " 0.5  ", Id::Interval, 3, " 0.5  "},           // blanks count
        {"Deadzone,mm", "150", Id::Deadzone, 0, "150"},
        {"Offset,mm", "-40", Id::Offset, 0, "-40"},
        {"Altimeter Threshold", "70", Id::Threshold, 8, "70"},
        {"TVG Gain,dB", "+6 ", Id::TvgGain, 5, "+6 "},
        {"Output Mode", "altimeter nmea", Id::OutputMode, 1, "Altimeter NMEA"},
    };
    for (const Case& c : cases)
        StoreValue(c.key, c.stored);
    dlg.LoadSettings();
    for (const Case& c : cases) {
        EXPECT_EQ(dlg.List(c.id)->currentIndex(), c.index) << c.key;
        EXPECT_EQ(dlg.ControlText(c.id), c.text) << c.key;
    }
    ClearStore();
}

TEST(Settings, UnmatchedTextsSelectTheFallbackItem)
{
    CVessaDlg& dlg = StartedMainWindow();
    struct Case {
        const char* key;
        const char* stored;
        int id;
        int index;
    };
    const Case cases[] = {
        {"SerialPortNumber", "COM1 ", Id::DevicePort, 0},
        {"SerialGPSPortSpeed", "4800", Id::GpsSpeed, 5},
        {"Range,m", "10 ", Id::Range, 5},  // the trailing blank makes it differ
        {"Interval,sec", "0.2", Id::Interval, 1},
        {"Output Mode", "Echosounder Fixed 1000 Sample", Id::OutputMode, 0},
    };
    // Start from other selections, so the fallback is seen to be chosen.
    for (const Case& c : cases) {
        dlg.List(c.id)->setCurrentIndex(2);
        dlg.SetControlText(c.id, "typed text");
        StoreValue(c.key, c.stored);
    }
    const size_t consoleBefore = dlg.ConsoleText().size();
    dlg.LoadSettings();
    const std::string console = dlg.ConsoleText().substr(consoleBefore);
    for (const Case& c : cases) {
        EXPECT_EQ(dlg.List(c.id)->currentIndex(), c.index) << c.key;
        EXPECT_EQ(dlg.ControlText(c.id), dlg.List(c.id)->itemText(c.index).toStdString())
            << c.key;
        // Each text passed over is named in the console with what is used.
        const std::string line = std::string(">> Settings: Pelagrix01/") + c.key + "=" + c.stored +
                                 " is not one of the list's texts; using \"" +
                                 dlg.List(c.id)->itemText(c.index).toStdString() + "\".\r\n";
        EXPECT_NE(console.find(line), std::string::npos) << line << console;
    }
    ClearStore();
}

// Entries of the port map that cannot be used are named in the console and
// passed over: the port keeps its own device.
TEST(Settings, UnusablePortMapEntriesAreNamedAndPassedOver)
{
    CVessaDlg& dlg = StartedMainWindow();
    {
        QSettings store = UserSettings();
        store.setValue("Ports/COM1", "ttyUSB5");
        store.setValue("Ports/COM300", "/dev/ttyS1");
        store.setValue("Ports/COM2", "/dev/pts/7");
        store.sync();
    }
    const size_t consoleBefore = dlg.ConsoleText().size();
    dlg.LoadSettings();
    const std::string console = dlg.ConsoleText().substr(consoleBefore);
    EXPECT_NE(console.find(">> Settings: Ports/COM1=ttyUSB5 is not a device path (it must start "
                           "with /); using /dev/ttyUSB0.\r\n"),
              std::string::npos)
        << console;
    EXPECT_NE(console.find(">> Settings: Ports/COM300=/dev/ttyS1 names no port (COM1 to COM255); "
                           "ignored.\r\n"),
              std::string::npos)
        << console;
    EXPECT_EQ(console.find("Ports/COM2"), std::string::npos) << console;
    EXPECT_EQ(CCommPort::DevicePathForPort(1), "/dev/ttyUSB0");
    EXPECT_EQ(CCommPort::DevicePathForPort(2), "/dev/pts/7");
    QSettings store = UserSettings();
    store.remove("Ports");
    store.sync();
}

TEST(Settings, SaveStoresTheFirst29CharactersOfEachList)
{
    CVessaDlg& dlg = StartedMainWindow();
    dlg.List(Id::OutputMode)->setCurrentIndex(5);  // "Echosounder Fixed 1000 Samples"
    dlg.List(Id::Interval)->setCurrentIndex(3);    // " 0.5  "
    dlg.SetControlText(Id::Range, "7 typed");
    dlg.SaveSettings();

    QSettings store = Store();
    EXPECT_EQ(store.fileName(), qEnvironmentVariable("XDG_CONFIG_HOME") + "/Halvorn/Vessa.ini");
    store.beginGroup(kSettingsSection);
    EXPECT_EQ(store.allKeys().size(), 12);
    EXPECT_EQ(store.value("Output Mode").toString().toStdString(),
              "Echosounder Fixed 1000 Sample");
    EXPECT_EQ(store.value("Interval,sec").toString().toStdString(), " 0.5  ");
    EXPECT_EQ(store.value("Range,m").toString().toStdString(), "7 typed");
    store.endGroup();

    // The cut text names no item any more: the next load shows the fallback.
    dlg.LoadSettings();
    EXPECT_EQ(dlg.ControlText(Id::OutputMode), "Echosounder");
    EXPECT_EQ(dlg.ControlText(Id::Interval), " 0.5  ");
    EXPECT_EQ(dlg.ControlText(Id::Range), "20");
    ClearStore();
}

TEST(FindStoredItem, SearchStartsAtItemOneAndWraps)
{
    const std::vector<std::string> items = {"None", "COM1", "COM2", "None"};
    EXPECT_EQ(FindStoredItem(items, "None"), 3);
    EXPECT_EQ(FindStoredItem(items, "NONE"), 3);
    EXPECT_EQ(FindStoredItem(items, "com2"), 2);
    EXPECT_EQ(FindStoredItem(items, "COM2 "), -1);
    EXPECT_EQ(FindStoredItem({"only"}, "ONLY"), 0);
    EXPECT_EQ(FindStoredItem({"a", "b"}, "A"), 0);  // item 0 is checked last
    EXPECT_EQ(FindStoredItem({}, "x"), -1);
}

TEST(TextForStore, CutsAt29Characters)
{
    EXPECT_EQ(TextForStore("Echosounder Fixed 1000 Samples"), "Echosounder Fixed 1000 Sample");
    EXPECT_EQ(TextForStore(" 0 "), " 0 ");
    EXPECT_EQ(TextForStore(""), "");
}

// The texts the program puts into a parameter list when it shows the
// instrument's own parameters, and only those, are known as its own.
TEST(IsShownInstrumentText, ExactlyTheTextsTheParameterDisplayWrites)
{
    struct Case {
        int id;
        const char* stored;
        bool own;
    };
    const Case cases[] = {
        {Id::TxLength, "20", true},     {Id::TxLength, "20 ", false},  // the item's blank
        {Id::TxLength, "20.0", false},  {Id::TxLength, "+20", false},
        {Id::Range, "50", true},        {Id::Range, "10 ", false},
        {Id::Range, "2.5", false},      // whole metres only
        {Id::Interval, "0.20", true},   {Id::Interval, "0.2", false},
        {Id::Interval, " 0.20", false}, {Id::Interval, "0.50", true},
        {Id::TvgGain, "-6.0", true},    {Id::TvgGain, "-6", false},
        {Id::Offset, "-40", true},      {Id::Offset, "-0", false},
        {Id::Deadzone, "150", true},    {Id::Threshold, "70", true},
        {Id::Threshold, "1e9", false},  {Id::Threshold, "99999999999", false},
        {Id::Range, "", false},         {Id::Range, "nan", false},
        // Not a parameter the instrument fills in, or a name, not a number.
        {Id::DeviceSpeed, "4800", false},
        {Id::OutputMode, "Echosounder Fixed 1000 Sample", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsShownInstrumentText(c.id, c.stored), c.own) << c.id << " \"" << c.stored << "\"";
}

// After a connect or a re-read the lists show the instrument's parameters;
// stored so, the next start shows them again without a word about them.
TEST(Settings, TheInstrumentsTextsComeBackWithoutAWarning)
{
    CVessaDlg& dlg = StartedMainWindow();
    DeviceParamsRecord& params = dlg.Intake().Params();
    const DeviceParamsRecord before = params;
    params.Range_mm = 50000;
    params.PulseLength_us = 20;
    params.Interval_s = 0.5f;
    params.Deadzone_mm = 150;
    params.Offset_mm = 0;
    params.Threshold = 35;
    params.TVG_Gain = -6.0f;
    params.OutputMode = 2;
    dlg.ShowDeviceParams();
    params = before;
    const struct {
        int id;
        const char* shown;
    } expected[] = {
        {Id::Range, "50"},      {Id::TxLength, "20"}, {Id::Interval, "0.50"}, {Id::Deadzone, "150"},
        {Id::Offset, "0"},      {Id::Threshold, "35"}, {Id::TvgGain, "-6.0"},
    };
    for (const auto& e : expected)
        ASSERT_EQ(dlg.ControlText(e.id), e.shown) << e.id;
    dlg.SaveSettings();

    // Other texts, so the load is seen to bring the stored ones back.
    for (const auto& e : expected)
        dlg.SetControlText(e.id, "typed text");
    const size_t consoleBefore = dlg.ConsoleText().size();
    dlg.LoadSettings();
    const std::string console = dlg.ConsoleText().substr(consoleBefore);
    EXPECT_EQ(console.find("is not one of the list's texts"), std::string::npos) << console;
    for (const auto& e : expected)
        EXPECT_EQ(dlg.ControlText(e.id), e.shown) << e.id;
    ClearStore();
    dlg.LoadSettings();
}
