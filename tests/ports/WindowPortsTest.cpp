// The port inventory in the main window: marked list entries, the start-up
// group hint, the chosen-port line, plugged-in devices, a device of an open
// channel coming back, and the low-disk warning at Connect.

#include <QAbstractItemView>
#include <QBrush>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "PortTree.h"
#include "ports/PortMonitor.h"
#include "ports/PortReport.h"
#include "serial/CCommPort.h"
#include "support/MainWindowFixture.h"
#include "support/Pty.h"
#include "platform/UserSettings.h"
#include "ui/ControlTable.h"

namespace fs = std::filesystem;

namespace {

bool Greyed(QComboBox* list, int index)
{
    return list->itemData(index, Qt::ForegroundRole).canConvert<QBrush>();
}

std::string ItemText(QComboBox* list, int index, int role)
{
    return list->itemData(index, role).toString().toStdString();
}

void Activate(QWidget& window)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Types a port into a list's field the way the operator does and leaves it
// with Tab.
void TypePort(CVessaDlg& dlg, int listId, const char* text)
{
    QLineEdit* field = dlg.List(listId)->lineEdit();
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
}

std::string SavedImagePath(const char* name)
{
    const QByteArray build = qgetenv("PELAGRIX_BUILD_DIR");
    return (build.isEmpty() ? QDir::tempPath().toStdString() : build.toStdString()) + "/" + name;
}

}  // namespace

// A window of its own, looking at a temporary tree as a user outside the
// devices' group.
TEST(WindowPorts, StartUpHintMarkedListsAndHotPlug)
{
    // Port choices and mappings stored by other cases of this binary do not
    // apply: this window starts from a first run.
    UserSettings().clear();
    PortTree tree;
    tree.AddFtdiAdapter();              // COM1
    tree.AddDevice("/dev/ttyS0", 0660);  // COM17
    auto dlg = std::make_unique<CVessaDlg>();
    dlg->SetDialogs(std::make_unique<ScriptedDialogs>());
    InventorySource source = dlg->Ports().Source();
    source.root = tree.Root();
    source.user = PortTree::Stranger();
    source.plainFilesAsDevices = true;
    dlg->Ports().SetSource(source);
    dlg->OnInitDialog();
    Activate(*dlg);

    const std::string group = tree.GroupName();
    const std::string console = dlg->ConsoleText();
    EXPECT_EQ(CountOf(console, "belong to group " + group + ", which this user is not in. To "
                               "open them: sudo usermod -aG " + group + " $USER"),
              1u)
        << console;
    EXPECT_EQ(CountOf(console, ">> COM1 is /dev/ttyUSB0: no read/write access, group " + group +
                                   "\r\n"),
              1u)
        << console;

    // Entries keep their texts; present ones carry path and name, absent ones are grey.
    QComboBox* ports = dlg->List(Id::DevicePort);
    EXPECT_EQ(ports->count(), 64);
    EXPECT_EQ(ports->itemText(0), "COM1");
    EXPECT_FALSE(Greyed(ports, 0));
    EXPECT_EQ(ItemText(ports, 0, Qt::UserRole), "/dev/ttyUSB0");
    EXPECT_EQ(ItemText(ports, 0, Qt::UserRole + 1), "FTDI FT232R USB UART A12345 [0403:6001]");
    EXPECT_EQ(ItemText(ports, 0, Qt::ToolTipRole),
              "/dev/ttyUSB0 - FTDI FT232R USB UART A12345 [0403:6001] (no read/write access, "
              "group " + group + ")");
    EXPECT_TRUE(Greyed(ports, 1));
    EXPECT_EQ(ItemText(ports, 1, Qt::ToolTipRole), "/dev/ttyUSB1 (not present)");
    EXPECT_FALSE(Greyed(ports, 16));
    EXPECT_TRUE(Greyed(ports, 40)) << "COM41 names no device";
    QComboBox* gps = dlg->List(Id::GpsPort);
    EXPECT_EQ(gps->itemText(1), "COM1");
    EXPECT_FALSE(Greyed(gps, 1));
    EXPECT_TRUE(Greyed(gps, 2));
    EXPECT_FALSE(Greyed(gps, 0)) << "None is left alone";

    // The open list, as the operator sees it.
    ports->showPopup();
    QWidget* popup = ports->view()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    const std::string shot = SavedImagePath("ports-list.png");
    EXPECT_TRUE(popup->grab().save(QString::fromStdString(shot))) << shot;
    ports->hidePopup();

    // A device node appears, goes, and comes again: reported each time it comes.
    const std::string plugged = ">> Serial device plugged in: COM3 = /dev/ttyUSB2\r\n";
    tree.AddDevice("/dev/ttyUSB2", 0666);
    EXPECT_TRUE(WaitUntil([&] { return CountOf(dlg->ConsoleText(), plugged) == 1; },
                          std::chrono::seconds(2)))
        << dlg->ConsoleText();
    EXPECT_FALSE(Greyed(ports, 2));
    tree.Remove("/dev/ttyUSB2");
    EXPECT_TRUE(WaitUntil([&] { return Greyed(ports, 2); }, std::chrono::seconds(2)));
    tree.AddDevice("/dev/ttyUSB2", 0666);
    EXPECT_TRUE(WaitUntil([&] { return CountOf(dlg->ConsoleText(), plugged) == 2; },
                          std::chrono::seconds(2)))
        << dlg->ConsoleText();
    dlg.reset();
}

TEST(WindowPorts, ChosenPortThatCannotBeUsedIsReportedOnce)
{
    CVessaDlg& dlg = StartedMainWindow();
    Activate(dlg);
    MapPort(7, "/nonexistent/pelagrix-com7");
    MapPort(12, "/nonexistent/pelagrix-com12");
    WaitUntil([&] { return dlg.Ports().Inventory()[11].path == "/nonexistent/pelagrix-com12"; });
    const std::string before = dlg.ConsoleText();
    TypePort(dlg, Id::DevicePort, "COM7");
    TypePort(dlg, Id::DevicePort, "COM7");
    // Typing COM12 passes COM1 on the way; only the finished choice counts.
    TypePort(dlg, Id::GpsPort, "COM12");
    const std::string added = dlg.ConsoleText().substr(before.size());
    EXPECT_EQ(added,
              ">> COM7 is /nonexistent/pelagrix-com7: not present\r\n"
              ">> COM12 is /nonexistent/pelagrix-com12: not present\r\n");
    EXPECT_EQ(dlg.List(Id::DevicePort)->toolTip(), "/nonexistent/pelagrix-com7 (not present)");
    TypePort(dlg, Id::GpsPort, "None");
    EXPECT_EQ(dlg.ConsoleText().substr(before.size()), added);
}

// The device of a mapped port appears while the program runs; once connected
// it goes and comes back. The data folder's file system counts as nearly full.
TEST(WindowPorts, MappedDevicePluggedInThenBackWhileConnected)
{
    CVessaDlg& dlg = StartedMainWindow();
    Activate(dlg);
    QTemporaryDir folder;
    const std::string link = folder.path().toStdString() + "/com3";
    MapPort(3, link);
    ASSERT_TRUE(WaitUntil([&] { return dlg.Ports().Inventory()[2].path == link; }));
    PtyPair instrument;
    ASSERT_TRUE(OpenPty(instrument, false));

    fs::create_symlink(instrument.slavePath, link);
    const std::string plugged = ">> Serial device plugged in: COM3 = " + link + "\r\n";
    EXPECT_TRUE(WaitUntil([&] { return CountOf(dlg.ConsoleText(), plugged) == 1; },
                          std::chrono::seconds(2)))
        << dlg.ConsoleText();

    // Connect to it, logging into a folder whose file system counts as low.
    const std::string data = folder.path().toStdString() + "/data/";
    dlg.SetControlText(Id::DevicePort, "COM3");
    dlg.SetControlText(Id::GpsPort, "None");
    dlg.SetControlText(Id::DataFolder, data);
    const uint64_t threshold = dlg.Log().LowDiskBytes();
    dlg.Log().SetLowDiskBytes(UINT64_MAX);
    const size_t before = dlg.ConsoleText().size();
    QTest::mouseClick(dlg.Button(Id::Connect), Qt::LeftButton);
    dlg.Log().SetLowDiskBytes(threshold);
    ASSERT_EQ(dlg.Connection().Connected(), 1);
    const std::string connectText = dlg.ConsoleText().substr(before);
    EXPECT_EQ(connectText.find(">> Pelagrix Serial port COM3 Speed=115200 bps OK.\r\n"), 0u)
        << connectText;
    EXPECT_EQ(CountOf(connectText, ">> Low disk space: "), 1u) << connectText;
    EXPECT_NE(connectText.find(" MB free for the data folder " + data + " (logging goes on).\r\n"),
              std::string::npos);
    EXPECT_EQ(dlg.Log().IsActive(), 1);
    EXPECT_TRUE(fs::exists(dlg.Log().LogPath())) << dlg.Log().LogPath();

    // The link goes and comes back while the channel stays open.
    fs::remove(link);
    EXPECT_TRUE(WaitUntil([&] { return !dlg.Ports().Inventory()[2].present; },
                          std::chrono::seconds(3)));
    fs::create_symlink(instrument.slavePath, link);
    const std::string back =
        ">> Serial port " + link + " (COM3) is back. Disconnect and connect again to use it.\r\n";
    EXPECT_TRUE(WaitUntil([&] { return CountOf(dlg.ConsoleText(), back) == 1; },
                          std::chrono::seconds(3)))
        << dlg.ConsoleText();
    EXPECT_EQ(CountOf(dlg.ConsoleText(), plugged), 1u) << "not reported as a new device";

    dlg.OnConnect();
    ASSERT_EQ(dlg.ControlText(Id::Connect), "Connect");
    ClosePty(instrument);
}
