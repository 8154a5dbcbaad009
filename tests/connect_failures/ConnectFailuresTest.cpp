// The failure rows of Connect: port texts that name no usable port, a device
// that cannot be opened, and the optional GPS port (none, or one that fails
// without undoing the instrument connection).

#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include <gtest/gtest.h>

#include "serial/CCommPort.h"
#include "support/MainWindowFixture.h"
#include "support/Pty.h"
#include "ui/ControlTable.h"
#include "platform/UserSettings.h"

namespace {

// Each helper makes its own QSettings on the same store as the window.
QSettings Store()
{
    return UserSettings();
}

bool SettingsStored()
{
    // sync first, so that the check sees what the window's own QSettings object wrote.
    QSettings store = Store();
    store.sync();
    return store.contains("Pelagrix01/SerialPortNumber");
}

void ForgetSettings()
{
    QSettings store = Store();
    // Removing the whole group makes SettingsStored false at the start of each test.
    store.remove("Pelagrix01");
    store.sync();
}

class ConnectFailure : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window and the dialogs are shared between tests; only their messages, the stored
        // group and the console mark are reset here.
        dlg = &StartedMainWindow();
        dialogs = &StartedDialogs();
        dialogs->Clear();
        ForgetSettings();
        consoleBefore = dlg->ConsoleText();
    }
    // This relies on the console only growing, so the text after the recorded length is what the
    // test added.
    std::string NewConsole() const { return dlg->ConsoleText().substr(consoleBefore.size()); }

    // The window is back where it was: disconnected and ready.
    void ExpectDisconnectedAndReady() const
    {
        EXPECT_EQ(dlg->ControlText(Id::Connect), "Connect");
        EXPECT_TRUE(dlg->Button(Id::Connect)->isEnabled());
        EXPECT_TRUE(dlg->Control(Id::DataFolder)->isEnabled());
        EXPECT_EQ(dlg->Connection().Connected(), 0);
        EXPECT_EQ(dialogs->busyDepth, 0);
        EXPECT_FALSE(dlg->Link().Device().IsRunning());
    }

    CVessaDlg* dlg = nullptr;
    ScriptedDialogs* dialogs = nullptr;
    std::string consoleBefore;
};

// Connect toggles, so a second OnConnect disconnects; an ASSERT failure here only returns from
// this helper.
void Disconnect(CVessaDlg& dlg)
{
    ASSERT_EQ(dlg.ControlText(Id::Connect), "Disconnect");
    dlg.OnConnect();
    ASSERT_EQ(dlg.ControlText(Id::Connect), "Connect");
}

}  // namespace

TEST_F(ConnectFailure, PortTextsThatNameNoUsablePort)
{
    // The empty text is one of the cases; consoleBefore is taken again for each text so the exact
    // comparison sees only that attempt's line.
    for (const char* text : {"COM33", "com3", "COM64", ""}) {
        consoleBefore = dlg->ConsoleText();
        dlg->SetControlText(Id::DevicePort, text);
        dlg->OnConnect();
        EXPECT_EQ(NewConsole(), ">> Can't open serial port!  \r\n") << text;
        EXPECT_TRUE(dialogs->Messages().empty()) << text;
        // Checked after each attempt; ForgetSettings ran only once in SetUp.
        EXPECT_FALSE(SettingsStored()) << "nothing is saved before the port is recognised";
        ExpectDisconnectedAndReady();
    }
}

TEST_F(ConnectFailure, DeviceThatCannotBeOpened)
{
    // COM2 is mapped to a path that does not exist, so the port text is recognised and the
    // settings are saved, but the open fails.
    MapPort(2, "/nonexistent/pelagrix-tty");
    dlg->SetControlText(Id::DevicePort, "COM2");
    dlg->OnConnect();
    const std::vector<std::string> messages = dialogs->Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Can't open COM2");
    EXPECT_NE(NewConsole().find(">> Can't open serial port!  \r\n"), std::string::npos);
    EXPECT_TRUE(SettingsStored()) << "the settings are saved before the open";
    ExpectDisconnectedAndReady();
}

TEST_F(ConnectFailure, NoGpsPortChosen)
{
    PtyPair instrument;
    ASSERT_TRUE(OpenPtyAsPort(1, instrument));
    dlg->SetControlText(Id::DevicePort, "COM1");
    dlg->SetControlText(Id::GpsPort, "None");
    // A press of the button while the connect still sends the parameters
    // does nothing: the button is enabled only once the connect has ended.
    bool enabledDuringApply = true;
    // The timer fires while OnConnect is still sending; click() does nothing on a disabled button,
    // so a second connect or disconnect cannot start.
    QTimer::singleShot(1500, dlg, [&] {
        enabledDuringApply = dlg->Button(Id::Connect)->isEnabled();
        dlg->Button(Id::Connect)->click();
    });
    dlg->OnConnect();
    // enabledDuringApply starts true, so this fails as well if the timer never fired during
    // OnConnect.
    EXPECT_FALSE(enabledDuringApply);
    EXPECT_TRUE(dlg->Button(Id::Connect)->isEnabled());
    EXPECT_TRUE(dlg->Link().Device().IsRunning());
    const std::string console = NewConsole();
    EXPECT_EQ(console.find(">> Pelagrix Serial port COM1 Speed=115200 bps OK.\r\n"), 0u);
    // With "None", no console line of the connect may mention the GPS at all.
    EXPECT_EQ(console.find("GPS"), std::string::npos) << console;
    EXPECT_TRUE(dialogs->Messages().empty());
    EXPECT_FALSE(dlg->Link().Gps().IsRunning());
    EXPECT_EQ(dlg->Connection().GpsPort(), 0);
    EXPECT_EQ(dlg->Connection().Connected(), 1);
    EXPECT_TRUE(SettingsStored());
    Disconnect(*dlg);
    ClosePty(instrument);
}

TEST_F(ConnectFailure, GpsPortThatNamesNoUsablePortKeepsTheInstrument)
{
    PtyPair instrument;
    ASSERT_TRUE(OpenPtyAsPort(1, instrument));
    dlg->SetControlText(Id::DevicePort, "COM1");
    dlg->SetControlText(Id::GpsPort, "COM40");
    dlg->OnConnect();
    const std::string console = NewConsole();
    EXPECT_EQ(CountOf(console, ">> Can't open GPS serial port!  \r\n"), 2u) << console;
    const std::vector<std::string> messages = dialogs->Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Can't open GPS COM0");
    EXPECT_EQ(dlg->Connection().GpsPort(), 0);
    EXPECT_FALSE(dlg->Link().Gps().IsRunning());
    // The instrument connection stands and got its parameters.
    EXPECT_TRUE(dlg->Link().Device().IsRunning());
    EXPECT_EQ(dlg->Connection().Connected(), 1);
    EXPECT_EQ(dlg->ControlText(Id::Connect), "Disconnect");
    // The attention sequence and exactly one range command show that the instrument got its
    // parameters despite the GPS failure.
    const std::string received = ReadAvailable(instrument.master);
    EXPECT_EQ(received.substr(0, 5), "#\r#\r\r");
    EXPECT_EQ(CountOf(received, "#range "), 1u);
    Disconnect(*dlg);
    ClosePty(instrument);
}
