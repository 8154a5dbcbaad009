// The live view in a browser on the started main window: enabled in the
// settings file it starts with the program; an instrument on a
// pseudo-terminal sends pings, and a WebSocket viewer on 127.0.0.1 gets each
// one with the column at the display's height, /api/status says what the
// Sensors panel says; the context menu's "Live view in browser..." switches
// it off and on with a click.

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/LiveViewControl.h"
#include "platform/UserSettings.h"
#include "support/MainWindowFixture.h"
#include "support/PanelText.h"
#include "support/Pty.h"
#include "support/WhenShown.h"
#include "ui/ControlTable.h"
#include "webview/WebViewServer.h"

using namespace std::chrono_literals;

namespace {

int FreeTcpPort()
{
    // The probe listens on port 0 so the system picks a free localhost port; the probe is
    // destroyed on return, so the port is free again for the view.
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    return probe.serverPort();
}

// The port the view was set to before the window started.
int ViewPort()
{
    // Static, so the port is picked once and the stored setting, Get and every Viewer all use the
    // same number.
    static const int port = FreeTcpPort();
    return port;
}

// The window, started with the view enabled in its settings file.
CVessaDlg& Window()
{
    // The settings are written only on the first call and before StartedMainWindow, so the window
    // reads the view as enabled on ViewPort's port; later calls only return the window.
    static bool stored = false;
    if (!stored) {
        StoreUserSetting("WebView/Enabled", true);
        StoreUserSetting("WebView/Port", ViewPort());
        stored = true;
    }
    return StartedMainWindow();
}

std::string EchoPing(const char* altitude, const char* temperature)
{
    // One ping in the instrument's text form: header lines, then three samples between ##DataStart
    // and ##DataEnd to match #NSamples 3, then 72 newlines.
    return std::string("#DeviceID 12\r\n#Range,m 20\r\n#Offset,m 0.5\r\n#OutputMode 5\r\n") +
           "#NSamples 3\r\n#Altitude " + altitude + "\r\n#Temperature " + temperature +
           "\r\n#Pitch,deg 1.5\r\n#Roll,deg -2.25\r\n##DataStart\r\n10\r\n20\r\n30\r\n##DataEnd\r\n" +
           std::string(72, '\n');
}

// The pseudo-terminal the window reads as its serial port, and whether the last connect left the
// window connected.
struct Instrument {
    PtyPair device;
    bool connected = false;
};

Instrument& Connected()
{
    // Static, so every test shares one pseudo-terminal; it is opened again and the window
    // reconnected only when the window no longer reports a connection.
    static Instrument line;
    CVessaDlg& dlg = Window();
    if (line.connected && dlg.Connection().Connected() == 1)
        return line;
    EXPECT_TRUE(OpenPtyAsPort(1, line.device));
    dlg.SetControlText(Id::DevicePort, "COM1");
    dlg.SetControlText(Id::DeviceSpeed, "115200 (default)");
    dlg.OnConnect();
    EXPECT_EQ(dlg.Connection().Connected(), 1);
    ReadAvailable(line.device.master);  // the connect's commands
    // Recorded only after the connect's output is drained, so the next call reuses the line only
    // if this connect succeeded.
    line.connected = dlg.Connection().Connected() == 1;
    return line;
}

void FeedPing(const std::string& text)
{
    CVessaDlg& dlg = Window();
    // The ping number the window should reach once this text is read; the wait below ends when the
    // intake counts it.
    const int target = dlg.Intake().LastPing() + 1;
    size_t done = 0;
    // Writes to the master can be partial, so `done` keeps its offset across WaitUntil's retries
    // and no byte is sent twice; a failed write returns false so it is tried again within 10 s.
    ASSERT_TRUE(WaitUntil([&] {
        while (done < text.size()) {
            const ssize_t n = ::write(Connected().device.master, text.data() + done, text.size() - done);
            if (n <= 0)
                return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }, 10s));
    ASSERT_TRUE(WaitUntil([&] { return dlg.Intake().LastPing() >= target; }));
}

std::string Get(const std::string& target)
{
    // A raw HTTP/1.1 request on a plain socket; if no connection comes within 5 s the result is
    // "(no connection)", which the off-switch test expects.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(ViewPort()));
    if (!WaitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 5s))
        return "(no connection)";
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    socket.write(request.data(), static_cast<qint64>(request.size()));
    std::string answer;
    // Bytes are collected until the server closes the connection or 5 s pass.
    WaitUntil([&] {
        answer += socket.readAll().toStdString();
        return socket.state() == QAbstractSocket::UnconnectedState;
    }, 5s);
    // Picks up anything that arrived after the last poll.
    answer += socket.readAll().toStdString();
    const size_t body = answer.find("\r\n\r\n");
    // The body follows the first blank line; without one the whole answer is returned.
    return body == std::string::npos ? answer : answer.substr(body + 4);
}

// A WebSocket client on /ws that keeps each binary message, i.e. each ping.
struct Viewer {
    QWebSocket socket;
    std::vector<QByteArray> pings;
    explicit Viewer()
    {
        // Connected before open() so that no message sent on connection is missed.
        QObject::connect(&socket, &QWebSocket::binaryMessageReceived,
                         [this](const QByteArray& m) { pings.push_back(m); });
        socket.open(QUrl(QString("ws://127.0.0.1:%1/ws").arg(ViewPort())));
    }
};

TEST(LiveViewProgram, ServesEveryLivePingAsTheWindowShowsIt)
{
    CVessaDlg& dlg = Window();
    Connected();
    // The settings file enabled the view, so it must be running without any click.
    ASSERT_TRUE(dlg.LiveView().Running());
    EXPECT_NE(dlg.ConsoleText().find(">> Live view in browser: http://127.0.0.1:" +
                                     std::to_string(ViewPort()) + "/\r\n"),
              std::string::npos)
        << dlg.ConsoleText();

    Viewer viewer;
    ASSERT_TRUE(WaitUntil([&] { return viewer.socket.state() == QAbstractSocket::ConnectedState; }, 5s));
    const char* altitudes[] = {"4.25", "4.5", "4.75"};
    for (const char* altitude : altitudes)
        FeedPing(EchoPing(altitude, "9.125"));
    // Waits for three messages, then checks for exactly three: one per fed ping, none extra.
    ASSERT_TRUE(WaitUntil([&] { return viewer.pings.size() >= 3; }, 5s));
    EXPECT_EQ(viewer.pings.size(), 3u);
    for (const QByteArray& m : viewer.pings) {
        // Bytes 2 and 3 hold the JSON length, low byte first; the JSON starts at byte 4 and the
        // column's rows follow it, one byte each, so a length of 300 and 428 rows give a 732-byte
        // message.
        const int length = static_cast<uint8_t>(m[2]) | static_cast<uint8_t>(m[3]) << 8;
        const std::string json = m.mid(4, length).toStdString();
        const int rows = std::stoi(JsonValue(json, "rows"));
        // The column is sent at the echogram area's height, the echogram's height less 60.
        EXPECT_EQ(rows, dlg.Echogram().Height() - 60) << "the echogram area's height";
        EXPECT_EQ(m.size(), 4 + length + rows);
    }

    // /api/status must carry the same values the Sensors panel shows, compared as text.
    const std::string status = Get("/api/status");
    const std::string panel = dlg.ControlText(Id::SensorsPanel);
    EXPECT_EQ(JsonValue(status, "ping"), PanelValue(panel, "Ping Number")) << status << panel;
    EXPECT_EQ(JsonValue(status, "altitude_m"), PanelValue(panel, "Altiude, m")) << status << panel;
    EXPECT_EQ(JsonValue(status, "temperature_c"), PanelValue(panel, "Temperature, C"));
    EXPECT_EQ(JsonValue(status, "pitch_deg"), PanelValue(panel, "Pitch, degree"));
    EXPECT_EQ(JsonValue(status, "roll_deg"), PanelValue(panel, "Roll, degree"));
    EXPECT_EQ(JsonValue(status, "recording"), dlg.Log().IsOpen() ? "true" : "false");
}

// Opens the context menu with a right click and clicks "Live view in
// browser...".
void ClickLiveViewEntry(CVessaDlg& dlg, bool& menuSeen)
{
    // The action is registered before the right click, so it runs once the popup shows: it clicks
    // the entry if present, else closes the menu and leaves menuSeen false.
    menuSeen = false;
    ActWhenShown([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
                 [&](QWidget* shown) {
                     auto* menu = static_cast<QMenu*>(shown);
                     for (QAction* action : menu->actions())
                         if (action->text() == "Live view in browser...") {
                             menuSeen = true;
                             QTest::mouseClick(menu, Qt::LeftButton, {},
                                               menu->actionGeometry(action).center());
                             return;
                         }
                     menu->close();
                 });
    QTest::mouseClick(&dlg, Qt::RightButton, {}, QPoint(4, 4));
    // Fallback: a context menu event sent straight to the window at the same point.
    if (!menuSeen) {
        // The platform did not turn the click into a context menu request.
        QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(4, 4), dlg.mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(&dlg, &request);
    }
}

TEST(LiveViewProgram, TheContextMenuSwitchesItOffAndOn)
{
    CVessaDlg& dlg = Window();
    ASSERT_TRUE(ShowFocused(dlg));
    // Earlier tests may have left the view off; this test needs it running before the first click.
    if (!dlg.LiveView().Running())
        dlg.LiveView().Toggle();
    ASSERT_TRUE(dlg.LiveView().Running());

    bool menuSeen = false;
    // The first click switches the view off, closes its port and stores Enabled=false.
    ClickLiveViewEntry(dlg, menuSeen);
    ASSERT_TRUE(menuSeen);
    EXPECT_FALSE(dlg.LiveView().Running());
    EXPECT_EQ(Get("/"), "(no connection)");
    EXPECT_FALSE(UserSettings().value("WebView/Enabled").toBool());

    // Counting the dialogs' messages first lets the check below require exactly one new message,
    // holding the view's address.
    const size_t messages = StartedDialogs().Messages().size();
    ClickLiveViewEntry(dlg, menuSeen);
    ASSERT_TRUE(menuSeen);
    EXPECT_TRUE(dlg.LiveView().Running());
    EXPECT_TRUE(UserSettings().value("WebView/Enabled").toBool());
    ASSERT_EQ(StartedDialogs().Messages().size(), messages + 1);
    EXPECT_NE(StartedDialogs().Messages().back().find("http://127.0.0.1:" + std::to_string(ViewPort()) + "/"),
              std::string::npos);
    // The page served on / must hold the waterfall canvas.
    EXPECT_NE(Get("/").find("<canvas id=\"waterfall\""), std::string::npos);
    dlg.grab().save(QString(QT_TESTCASE_BUILDDIR) + "/webview-shots/window.png");
}

TEST(LiveViewProgram, ABadSettingIsOneLineAndTheViewStaysOff)
{
    CVessaDlg& dlg = Window();
    // A port that is not a number, so the next Toggle must fail and report it.
    StoreUserSetting("WebView/Port", "eighty");
    // Switched off first so that the Toggle below tries to start the view.
    if (dlg.LiveView().Running())
        dlg.LiveView().Toggle();
    const size_t before = dlg.ConsoleText().size();
    dlg.LiveView().Toggle();
    // Only the console text written by that Toggle is compared.
    const std::string console = dlg.ConsoleText().substr(before);
    // The valid port is stored again before the checks, so a failing check does not leave the bad
    // setting for later tests.
    StoreUserSetting("WebView/Port", ViewPort());
    EXPECT_FALSE(dlg.LiveView().Running());
    EXPECT_EQ(console,
              ">> Settings: WebView/Port=eighty is not a port number from 1 to 65535; the live "
              "view in the browser stays off.\r\n");
    // The next test finds the view as the settings file starts it: on.
    dlg.LiveView().Toggle();
}

// A mark placed with F2 reaches the pages at once, not with the next ping,
// and its note typed afterwards reaches them as the same mark again.
TEST(LiveViewProgram, AMarkAndItsNoteReachThePagesAtOnce)
{
    CVessaDlg& dlg = Window();
    Connected();
    if (!dlg.LiveView().Running())
        dlg.LiveView().Toggle();
    // A ping first, so the view has a status and palette before the viewer connects.
    FeedPing(EchoPing("6.5", "9.0"));
    Viewer viewer;
    std::vector<std::string> texts;
    QObject::connect(&viewer.socket, &QWebSocket::textMessageReceived,
                     [&](const QString& m) { texts.push_back(m.toStdString()); });
    ASSERT_TRUE(WaitUntil([&] { return viewer.socket.state() == QAbstractSocket::ConnectedState; }, 5s));
    // The viewer's first text message is the welcome; marks are counted only after it.
    ASSERT_TRUE(WaitUntil([&] { return !texts.empty(); }, 5s)) << "the welcome";
    // The ping count before the mark, to show the mark needed no ping to reach the page.
    const size_t pingsBefore = viewer.pings.size();
    // Counts text messages of type mark that contain `needle`.
    auto markMessages = [&](const std::string& needle) {
        size_t n = 0;
        for (const std::string& t : texts)
            if (t.find("\"type\":\"mark\"") != std::string::npos && t.find(needle) != std::string::npos)
                ++n;
        return n;
    };

    ASSERT_TRUE(ShowFocused(dlg));
    // F2 places a mark; its message must arrive before any further ping.
    QTest::keyClick(&dlg, Qt::Key_F2);
    ASSERT_TRUE(WaitUntil([&] { return markMessages("\"number\"") > 0; }, 5s));
    EXPECT_EQ(viewer.pings.size(), pingsBefore) << "no ping was needed";

    // The note dialog named "eventNote" appears after the mark; the visible one is used.
    QInputDialog* ask = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        for (QInputDialog* d : dlg.findChildren<QInputDialog*>("eventNote"))
            if (d->isVisible())
                ask = d;
        return ask != nullptr;
    }, 5s));
    QLineEdit* field = ask->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, "wreck");
    QTest::keyClick(field, Qt::Key_Return);
    // The note arrives as exactly one more mark message with the text, still without a ping.
    EXPECT_TRUE(WaitUntil([&] { return markMessages("\"text\":\"wreck\"") == 1; }, 5s));
    EXPECT_EQ(viewer.pings.size(), pingsBefore);
}

}  // namespace
