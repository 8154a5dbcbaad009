// The live view in a browser on the whole program with the simulated
// instrument at its defaults (5 pings/s of 2,666 samples, with its GPS),
// connected with a click: a headless Chromium shows a waterfall that grows
// and the depth the window shows, /api/status says what the Sensors panel
// says, twenty WebSocket viewers each get every ping while the twenty-first
// is refused, a viewer that never reads is closed while the others lose
// nothing, what a viewer sends reaches neither the window nor the
// instrument, and a foreign Origin or a missing token is refused.

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "SimProcess.h"
#include "app/LiveViewControl.h"
#include "platform/SteadyClock.h"
#include "platform/UserSettings.h"
#include "support/DevToolsBrowser.h"
#include "support/MainWindowFixture.h"
#include "support/PanelText.h"
#include "support/Pty.h"
#include "support/ScriptedDialogs.h"
#include "ui/ControlTable.h"
#include "webview/WebViewServer.h"

using namespace std::chrono_literals;

namespace {

int FreeTcpPort()
{
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    return probe.serverPort();
}

// The port the view was set to before the window started.
uint16_t ViewPort()
{
    static const auto port = static_cast<uint16_t>(FreeTcpPort());
    return port;
}

// Where the simulator writes every byte the program sends the instrument.
std::string ReceivedFile()
{
    return std::string(std::getenv("HOME")) + "/instrument-received.bin";
}

// The window, started with the view enabled in its settings file and
// connected to the simulator with a click on Connect; null when that
// failed (the failure is reported).
CVessaDlg* Connected()
{
    static sim::SimProcess simulator;
    static bool tried = false;
    static bool connected = false;
    if (tried)
        return connected ? &StartedMainWindow() : nullptr;
    tried = true;
    StoreUserSetting("WebView/Enabled", true);
    StoreUserSetting("WebView/Port", ViewPort());
    std::string error;
    if (!simulator.Start({"--interval", "0.2", "--seed", "17", "--gps", "--record", ReceivedFile()},
                         error)) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    MapPort(1, simulator.Device());
    MapPort(2, simulator.Gps());
    CVessaDlg& dlg = StartedMainWindow();
    if (!ShowFocused(dlg)) {
        ADD_FAILURE() << "the window never became active";
        return nullptr;
    }
    dlg.SetControlText(Id::DevicePort, "COM1");
    dlg.SetControlText(Id::DeviceSpeed, "115200 (default)");
    dlg.SetControlText(Id::GpsPort, "COM2");
    dlg.SetControlText(Id::GpsSpeed, "4800 (default)");
    dlg.SetControlText(Id::Range, "20");
    dlg.SetControlText(Id::Interval, " 0.2 ");
    dlg.SetControlText(Id::OutputMode, "Echosounder");
    QTest::mouseClick(dlg.Button(Id::Connect), Qt::LeftButton);
    if (dlg.ControlText(Id::Connect) != "Disconnect" || !dlg.LiveView().Running()) {
        ADD_FAILURE() << "not connected with the view on: " << dlg.ConsoleText();
        return nullptr;
    }
    const int first = dlg.Intake().LastPing();
    connected = WaitUntil([&] { return dlg.Intake().LastPing() >= first + 3; }, 15s);
    EXPECT_TRUE(connected) << "no pings from the simulator";
    return connected ? &dlg : nullptr;
}

// The instrument's ping number in a ping message, -1 when it is not one.
int PingNumber(const QByteArray& message)
{
    if (message.size() < 4 || message[0] != 1)
        return -1;
    const int length = static_cast<uint8_t>(message[2]) | static_cast<uint8_t>(message[3]) << 8;
    const std::string value = JsonValue(message.mid(4, length).toStdString(), "ping");
    return value.empty() ? -1 : std::stoi(value);
}

// What the server answers a request on a fresh connection, whole.
std::string Exchange(const std::string& request)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, ViewPort());
    if (!WaitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 5s))
        return "(no connection)";
    socket.write(request.data(), static_cast<qint64>(request.size()));
    std::string answer;
    WaitUntil([&] {
        answer += socket.readAll().toStdString();
        return socket.state() == QAbstractSocket::UnconnectedState;
    }, 5s);
    return answer + socket.readAll().toStdString();
}

std::string UpgradeRequest(const std::string& target = "/ws", const std::string& fields = "")
{
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(ViewPort()) +
           "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: "
           "dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n" + fields + "\r\n";
}

std::string StatusLine(const std::string& answer)
{
    return answer.substr(0, answer.find("\r\n"));
}

struct Descriptor {
    int fd;
    explicit Descriptor(int f) : fd(f) {}
    ~Descriptor() { if (fd >= 0) ::close(fd); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
};

// A WebSocket viewer that keeps the ping numbers it is sent, in order.
struct Viewer {
    QWebSocket socket;
    std::vector<int> pings;
    bool refused = false;
    Viewer()
    {
        QObject::connect(&socket, &QWebSocket::binaryMessageReceived,
                         [this](const QByteArray& m) { pings.push_back(PingNumber(m)); });
        QObject::connect(&socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error),
                         [this](QAbstractSocket::SocketError) { refused = true; });
        socket.open(QUrl(QString("ws://127.0.0.1:%1/ws").arg(ViewPort())));
    }
    bool Open() const { return socket.state() == QAbstractSocket::ConnectedState; }
    bool Has(int ping) const { return !pings.empty() && pings.back() >= ping; }
    // The pings from `first` to `last` as received.
    std::vector<int> Between(int first, int last) const
    {
        std::vector<int> out;
        for (int p : pings)
            if (p >= first && p <= last)
                out.push_back(p);
        return out;
    }
};

// The newest ping number the window has handed to the view.
int NewestServedPing(CVessaDlg& dlg)
{
    return dlg.LiveView().Server()->State().Status().ping;
}

TEST(LiveViewSimulator, ChromiumShowsAGrowingWaterfallAndTheWindowsDepth)
{
    CVessaDlg* dlg = Connected();
    ASSERT_TRUE(dlg);
    const QString chromium = QStandardPaths::findExecutable("chromium");
    ASSERT_FALSE(chromium.isEmpty()) << "chromium is installed by scripts/setup.sh";
    DevToolsBrowser browser;
    std::string problem;
    ASSERT_TRUE(browser.Start(chromium, problem)) << problem;
    ASSERT_TRUE(browser.Open(QString("http://127.0.0.1:%1/").arg(ViewPort()), 1280, 800, false, problem))
        << problem;

    const QString columns = "Number(document.getElementById('waterfall').dataset.columns || 0)";
    ASSERT_TRUE(browser.WaitFor(columns, [](const QJsonValue& v) { return v.toInt() >= 5; }, 30s))
        << browser.LastError();

    // The page's ping number and depth are the window's at the same
    // moment (the page may be a ping behind; wait until it is not).
    const QString readout =
        "[document.getElementById('ping').textContent, document.getElementById('depth-small').textContent,"
        " document.getElementById('depth').textContent]";
    std::string panel;
    QJsonValue shown;
    const bool agree = browser.WaitFor(readout, [&](const QJsonValue& v) {
        panel = dlg->ControlText(Id::SensorsPanel);
        const QJsonArray texts = v.toArray();
        return texts[0].toString().toStdString() == PanelValue(panel, "Ping Number") &&
               texts[1].toString().toStdString() == PanelValue(panel, "Altiude, m") + " m";
    }, 20s, &shown);
    EXPECT_TRUE(agree) << QJsonDocument(shown.toArray()).toJson().toStdString() << panel;
    // The large figure: the same depth with two decimals at a 20 m range.
    const double altitude = std::stod(PanelValue(panel, "Altiude, m"));
    EXPECT_EQ(shown.toArray()[2].toString(), QString::number(altitude, 'f', 2) + " m");
    // Every readout stays inside its panel, the data log's long name too.
    const auto outside = browser.Evaluate(
        "(() => { const panel = document.querySelector('.readout').parentElement.getBoundingClientRect();"
        " return Array.from(document.querySelectorAll('.readout td'))"
        " .filter(td => td.getBoundingClientRect().right > panel.right + 0.5).map(td => td.id); })()");
    ASSERT_TRUE(outside) << browser.LastError();
    EXPECT_EQ(QJsonDocument(outside->toArray()).toJson(QJsonDocument::Compact).toStdString(), "[]")
        << "readouts past the panel's edge";

    // Screenshots a few seconds apart: more columns of the waterfall hold a
    // ping (every column drawn differs from the empty picture's colour).
    const auto paintedColumns = [&](const QImage& shot) {
        const auto box = browser.Evaluate(
            "(() => { const r = document.getElementById('waterfall').getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height]; })()");
        if (!box || shot.isNull())
            return -1;
        const QJsonArray r = box->toArray();
        const int left = static_cast<int>(std::ceil(r[0].toDouble())) + 1;
        const int top = static_cast<int>(std::ceil(r[1].toDouble())) + 1;
        const int right = static_cast<int>(r[0].toDouble() + r[2].toDouble()) - 1;
        const int bottom = static_cast<int>(r[1].toDouble() + r[3].toDouble()) - 1;
        const QRgb empty = shot.pixel(left, (top + bottom) / 2);
        int painted = 0;
        for (int x = left; x < right; ++x)
            for (int y = top; y < bottom; ++y)
                if (shot.pixel(x, y) != empty) {
                    ++painted;
                    break;
                }
        return painted;
    };
    const QString shots = QString(QT_TESTCASE_BUILDDIR) + "/webview-shots";
    QDir().mkpath(shots);
    const QImage early = browser.Screenshot();
    early.save(shots + "/simulator-early.png");
    const int earlyColumns = paintedColumns(early);
    const int target = browser.Evaluate(columns).value_or(QJsonValue(0)).toInt() + 15;
    ASSERT_TRUE(browser.WaitFor(columns, [&](const QJsonValue& v) { return v.toInt() >= target; }, 30s))
        << browser.LastError();
    const QImage later = browser.Screenshot();
    later.save(shots + "/simulator.png");
    const int laterColumns = paintedColumns(later);
    EXPECT_GE(earlyColumns, 5);
    EXPECT_GE(laterColumns, earlyColumns + 15) << "the waterfall grows with the pings";
}

TEST(LiveViewSimulator, TheStatusSaysWhatTheSensorsPanelSays)
{
    CVessaDlg* dlg = Connected();
    ASSERT_TRUE(dlg);
    // A ping may complete between the answer and the look at the panel:
    // ask again until both are of the same ping.
    std::string status;
    std::string panel;
    const bool samePing = WaitUntil([&] {
        const std::string answer = Exchange("GET /api/status HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        panel = dlg->ControlText(Id::SensorsPanel);
        const size_t body = answer.find("\r\n\r\n");
        status = body == std::string::npos ? answer : answer.substr(body + 4);
        return JsonValue(status, "ping") == PanelValue(panel, "Ping Number");
    }, 10s);
    ASSERT_TRUE(samePing) << status << "\n" << panel;
    EXPECT_EQ(JsonValue(status, "altitude_m"), PanelValue(panel, "Altiude, m")) << status << panel;
    EXPECT_EQ(JsonValue(status, "temperature_c"), PanelValue(panel, "Temperature, C"));
    EXPECT_EQ(JsonValue(status, "pitch_deg"), PanelValue(panel, "Pitch, degree"));
    EXPECT_EQ(JsonValue(status, "roll_deg"), PanelValue(panel, "Roll, degree"));
    EXPECT_EQ(JsonValue(status, "recording"), dlg->Log().IsOpen() ? "true" : "false");
    // The simulator's GPS gives a position.
    EXPECT_NE(JsonValue(status, "latitude"), "null") << status;
    EXPECT_NE(JsonValue(status, "longitude"), "null") << status;
}

// How long the twenty viewers are watched: long enough for well over a
// hundred pings, short enough to run beside the other tests.
constexpr auto kWatched = 30s;

TEST(LiveViewSimulator, TwentyViewersGetEveryPingAndTheTwentyFirstIsRefused)
{
    CVessaDlg* dlg = Connected();
    ASSERT_TRUE(dlg);
    std::vector<std::unique_ptr<Viewer>> viewers;
    for (int i = 0; i < 20; ++i)
        viewers.push_back(std::make_unique<Viewer>());
    ASSERT_TRUE(WaitUntil([&] {
        for (const auto& v : viewers)
            if (!v->Open())
                return false;
        return true;
    }, 10s));
    EXPECT_EQ(dlg->LiveView().Server()->ClientCount(), 20);

    EXPECT_EQ(StatusLine(Exchange(UpgradeRequest())), "HTTP/1.1 503 Service Unavailable");
    Viewer extra;
    EXPECT_TRUE(WaitUntil([&] { return extra.refused; }, 5s));
    EXPECT_FALSE(extra.Open());

    // From the first ping after every viewer was in to the last of the
    // watched time, each viewer has every ping the window served, once and
    // in order.
    const int first = NewestServedPing(*dlg) + 1;
    const auto until = std::chrono::steady_clock::now() + kWatched;
    WaitUntil([&] { return std::chrono::steady_clock::now() >= until; }, kWatched + 5s);
    const int last = NewestServedPing(*dlg);
    ASSERT_GE(last - first, 100) << "the simulator's pings stalled";
    ASSERT_TRUE(WaitUntil([&] {
        for (const auto& v : viewers)
            if (!v->Has(last))
                return false;
        return true;
    }, 10s));
    std::vector<int> expected;
    for (int n = first; n <= last; ++n)
        expected.push_back(n);
    for (size_t i = 0; i < viewers.size(); ++i) {
        EXPECT_TRUE(viewers[i]->Open()) << "viewer " << i;
        EXPECT_EQ(viewers[i]->Between(first, last), expected) << "viewer " << i;
    }
    EXPECT_FALSE(extra.Open());
    EXPECT_TRUE(extra.pings.empty());
}

TEST(LiveViewSimulator, AViewerThatNeverReadsIsClosedAndTheOthersLoseNothing)
{
    CVessaDlg* dlg = Connected();
    ASSERT_TRUE(dlg);
    WebViewServer& server = *dlg->LiveView().Server();
    ASSERT_TRUE(WaitUntil([&] { return server.ClientCount() == 0; }, 10s));
    Viewer reader;
    ASSERT_TRUE(WaitUntil([&] { return reader.Open(); }, 10s));

    // A client that asks for the stream and then never reads a byte, with
    // the smallest receive buffer and segments, so its side of the line
    // fills within seconds at the simulator's pace.
    const Descriptor silent(::socket(AF_INET, SOCK_STREAM, 0));
    const int fd = silent.fd;
    ASSERT_GE(fd, 0);
    const int small = 1;
    const int segment = 536;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    setsockopt(fd, IPPROTO_TCP, TCP_MAXSEG, &segment, sizeof segment);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(ViewPort());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    const std::string hello = UpgradeRequest();
    ASSERT_EQ(::write(fd, hello.data(), hello.size()), static_cast<ssize_t>(hello.size()));
    ASSERT_TRUE(WaitUntil([&] { return server.ClientCount() == 2; }, 10s));

    const int first = NewestServedPing(*dlg) + 1;
    const int64_t start = SteadyMilliseconds();
    ASSERT_TRUE(WaitUntil([&] { return server.ClientCount() == 1; }, 150s)) << "the silent client stays";
    const int64_t took = SteadyMilliseconds() - start;
    EXPECT_GE(took, 30000) << "not before it read nothing for 30 s";
    std::fprintf(stderr, "the silent client was closed after %.1f s\n", static_cast<double>(took) / 1000.0);

    // The reader had every ping, and goes on having them.
    const int closedAt = NewestServedPing(*dlg);
    ASSERT_TRUE(WaitUntil([&] { return reader.Has(closedAt + 10); }, 10s));
    std::vector<int> expected;
    for (int n = first; n <= closedAt + 10; ++n)
        expected.push_back(n);
    EXPECT_EQ(reader.Between(first, closedAt + 10), expected);
    EXPECT_TRUE(reader.Open());
}

// The status without the newest ping's own fields (what the operator and
// the program set: alarm, recording, log).
std::string ProgramFields(const std::string& answer)
{
    const size_t at = answer.find("\"alarm\":");
    return at == std::string::npos ? answer : answer.substr(at);
}

std::string Received()
{
    std::ifstream in(ReceivedFile(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(LiveViewSimulator, WhatAViewerSendsReachesNeitherTheWindowNorTheInstrument)
{
    CVessaDlg* dlg = Connected();
    ASSERT_TRUE(dlg);
    const std::string status = "GET /api/status HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const std::string before = ProgramFields(Exchange(status));
    const int32_t range = dlg->Intake().Params().Range_mm;
    Viewer noisy;
    Viewer quiet;
    ASSERT_TRUE(WaitUntil([&] { return noisy.Open() && quiet.Open(); }, 10s));

    // Commands the instrument knows, settings, the page's own messages and
    // bytes that are nothing at all, each with a mark to look for.
    noisy.socket.sendTextMessage("#range 77777\r#go\r");
    noisy.socket.sendTextMessage("{\"type\":\"alarm\",\"alarm\":\"GARBAGE-ALARM\"}");
    noisy.socket.sendTextMessage("{\"type\":\"recording\",\"recording\":false,\"log\":\"GARBAGE.log\"}");
    static const char junk[] = "\x01\x01\xff\xff GARBAGE #interval 9\r";
    noisy.socket.sendBinaryMessage(QByteArray(junk, sizeof junk - 1));
    EXPECT_EQ(StatusLine(Exchange("POST /api/status HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: "
                                  "15\r\n\r\n#range 77777\r\n")).substr(0, 12),
              "HTTP/1.1 405")
        << "a request that is not a GET";
    EXPECT_EQ(Exchange("\x16\x03\x01 GARBAGE #range 77777\r\n\r\n").substr(0, 8), "HTTP/1.1")
        << "bytes that are no request get an answer, not a crash";

    // Pings go on to both viewers; nothing of it reached the instrument or
    // changed what the window shows.
    const int after = NewestServedPing(*dlg) + 10;
    ASSERT_TRUE(WaitUntil([&] { return noisy.Has(after) && quiet.Has(after); }, 15s));
    EXPECT_TRUE(noisy.Open());
    const std::string received = Received();
    EXPECT_FALSE(received.empty()) << "the connect's commands are recorded";
    EXPECT_EQ(received.find("77777"), std::string::npos) << received;
    EXPECT_EQ(received.find("GARBAGE"), std::string::npos) << received;
    EXPECT_EQ(received.find("#interval 9"), std::string::npos) << received;
    EXPECT_EQ(dlg->Intake().Params().Range_mm, range);
    EXPECT_EQ(dlg->ControlText(Id::Range), "20");
    EXPECT_EQ(ProgramFields(Exchange(status)), before);
    EXPECT_EQ(dlg->ConsoleText().find("GARBAGE"), std::string::npos);
}

TEST(LiveViewSimulator, AForeignOriginAndAMissingTokenAreRefused)
{
    CVessaDlg* dlg = Connected();
    ASSERT_TRUE(dlg);
    const std::string own = "http://127.0.0.1:" + std::to_string(ViewPort());
    EXPECT_EQ(StatusLine(Exchange(UpgradeRequest("/ws", "Origin: http://chart.example.net\r\n"))),
              "HTTP/1.1 403 Forbidden");
    EXPECT_EQ(StatusLine(Exchange(UpgradeRequest("/ws", "Origin: " + own + ".example.net\r\n"))),
              "HTTP/1.1 403 Forbidden");
    EXPECT_EQ(StatusLine(Exchange(UpgradeRequest("/ws", "Origin: " + own + "\r\n"))),
              "HTTP/1.1 101 Switching Protocols");

    // With a token set and the view switched off and on again.
    struct Restore {
        CVessaDlg& dlg;
        ~Restore()
        {
            StoreUserSetting("WebView/Token", "");
            if (dlg.LiveView().Running())
                dlg.LiveView().Toggle();
            dlg.LiveView().Toggle();
        }
    } restore{*dlg};
    StoreUserSetting("WebView/Token", "tide-42");
    dlg->LiveView().Toggle();
    ASSERT_FALSE(dlg->LiveView().Running());
    dlg->LiveView().Toggle();
    ASSERT_TRUE(dlg->LiveView().Running());
    const auto get = [](const std::string& target) {
        return StatusLine(Exchange("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    };
    EXPECT_EQ(get("/"), "HTTP/1.1 401 Unauthorized");
    EXPECT_EQ(get("/api/status"), "HTTP/1.1 401 Unauthorized");
    EXPECT_EQ(get("/api/status?token=tide-4"), "HTTP/1.1 401 Unauthorized");
    EXPECT_EQ(StatusLine(Exchange(UpgradeRequest())), "HTTP/1.1 401 Unauthorized");
    EXPECT_EQ(get("/api/status?token=tide-42"), "HTTP/1.1 200 OK");
    EXPECT_EQ(StatusLine(Exchange(UpgradeRequest("/ws?token=tide-42"))), "HTTP/1.1 101 Switching Protocols");
}

}  // namespace
