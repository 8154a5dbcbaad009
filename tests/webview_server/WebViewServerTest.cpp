// The browser view's server alone, on 127.0.0.1: the page and the status,
// WebSocket clients that each get every ping, the client past MaxClients
// refused, a stalled reader closed while the others lose nothing, garbage
// from a client changing nothing, the token and the Origin rule.

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/SteadyClock.h"
#include "webview/WebViewServer.h"

namespace {

// Closes a socket descriptor when it goes.
struct Descriptor {
    // Holds a negative value when socket() failed; the destructor then closes nothing.
    int fd;
    explicit Descriptor(int f) : fd(f) {}
    ~Descriptor() { if (fd >= 0) ::close(fd); }
    // Copying is deleted so that two objects never close the same descriptor.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
};

// Polls done until it returns true or ms milliseconds pass, returning false on timeout. Between
// polls it runs the Qt event loop for up to 10 ms, so sockets and the server make progress on this
// one thread. done is called at least once, even when ms is zero.
bool WaitFor(const std::function<bool()>& done, int ms = 5000)
{
    const int64_t end = SteadyMilliseconds() + ms;
    while (!done()) {
        if (SteadyMilliseconds() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// A request written whole, and everything the server answers until it closes.
std::string Exchange(uint16_t port, const std::string& request)
{
    // Suits answers that end with the server closing the connection. A server that keeps the
    // connection open makes this wait the full five seconds and return whatever came.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!WaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }))
        return "(no connection)";
    socket.write(request.data(), static_cast<qint64>(request.size()));
    std::string answer;
    // The timeout result is ignored, so a partial answer is returned as it stands.
    WaitFor([&] {
        answer += socket.readAll().toStdString();
        return socket.state() == QAbstractSocket::UnconnectedState;
    });
    // Bytes that arrived together with the close can still be buffered after the state turns
    // unconnected, so they are read once more.
    answer += socket.readAll().toStdString();
    return answer;
}

// Any extra fields must each end in CRLF, because the final CRLF alone ends the header.
std::string Get(uint16_t port, const std::string& target, const std::string& fields = "")
{
    return Exchange(port, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" +
                              std::to_string(port) + "\r\n" + fields + "\r\n");
}

// A complete WebSocket handshake with a fixed key and version 13. Extra fields such as Origin go
// just before the blank line.
std::string UpgradeRequest(uint16_t port, const std::string& target, const std::string& fields = "")
{
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
           "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: "
           "dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n" + fields + "\r\n";
}

// With no CRLF, find gives npos and the whole answer comes back, such as "(no connection)".
std::string StatusLine(const std::string& answer)
{
    return answer.substr(0, answer.find("\r\n"));
}

// Empty when the blank line ending the headers never arrived.
std::string Body(const std::string& answer)
{
    const size_t at = answer.find("\r\n\r\n");
    return at == std::string::npos ? "" : answer.substr(at + 4);
}

// Every field is derived from number so pings can be told apart. Ping 12 gets altitude 10.012 and
// a column of rows bytes, each 12. The cast keeps only the low 8 bits, so ping 300 fills the
// column with 44. Each palette entry i has its top byte set and i in its low bits.
LivePing Ping(int32_t number, size_t rows = 488)
{
    LivePing p;
    p.ping = number;
    p.timeUtc = "2026-12-15T10:00:00.000Z";
    p.altitudeM = 10.0 + number * 0.001;
    p.temperatureC = 8.5;
    p.rangeBottomM = 20.0;
    p.column.assign(rows, static_cast<uint8_t>(number));
    for (int i = 0; i < kLivePaletteSize; ++i)
        p.palette[static_cast<size_t>(i)] = 0xff000000u | static_cast<uint32_t>(i);
    return p;
}

// A browser-like client that keeps the ping numbers and text messages it gets.
struct Viewer {
    std::unique_ptr<QWebSocket> socket;
    std::vector<int32_t> pings;
    std::vector<std::string> texts;
    bool refused = false;

    // The QWebSocket constructor argument is the Origin it sends. The handlers capture this, so a
    // Viewer must stay at one address; the tests keep each one in a unique_ptr or on the stack.
    Viewer(uint16_t port, const QString& origin = {}, const std::string& query = "")
        : socket(std::make_unique<QWebSocket>(origin))
    {
        QObject::connect(socket.get(), &QWebSocket::binaryMessageReceived,
                         [this](const QByteArray& m) {
                             // Takes a little-endian 16-bit length from bytes 2 and 3, where 0x2c
                             // and 0x01 give 300. It then reads that many bytes of JSON after the
                             // 4-byte header and parses the number that follows "ping":.
                             const int length = static_cast<uint8_t>(m[2]) |
                                                static_cast<uint8_t>(m[3]) << 8;
                             const std::string json = m.mid(4, length).toStdString();
                             pings.push_back(std::stoi(json.substr(json.find("\"ping\":") + 7)));
                         });
        QObject::connect(socket.get(), &QWebSocket::textMessageReceived,
                         [this](const QString& t) { texts.push_back(t.toStdString()); });
        // Any socket error marks the viewer as refused, which is how the tests see a handshake
        // that the server turned down.
        QObject::connect(socket.get(), QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error),
                         [this](QAbstractSocket::SocketError) { refused = true; });
        // The query is appended to /ws, so "?token=abc123" gives /ws?token=abc123.
        socket->open(QUrl(QString("ws://127.0.0.1:%1/ws%2").arg(port).arg(query.c_str())));
    }
    bool Open() const { return socket->state() == QAbstractSocket::ConnectedState; }
};

class WebViewServerTest : public ::testing::Test {
protected:
    // The port in settings is always replaced with a free one, and the port the server reports is
    // kept for later requests. A failed ASSERT here returns from Start only, so the test goes on
    // with port still 0.
    void Start(WebViewSettings settings = {}, WebViewLimits limits = {})
    {
        settings.port = FreePort();
        std::string problem;
        server = std::make_unique<WebViewServer>(limits);
        ASSERT_TRUE(server->Start(settings, problem)) << problem;
        port = server->Port();
    }
    // Listening on port 0 makes the system pick an unused port. The probe closes when it leaves
    // scope, which frees that port for the server.
    static int FreePort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }
    // Every viewer has the pings 1..n, in order.
    static bool AllHave(const std::vector<std::unique_ptr<Viewer>>& viewers, int n)
    {
        // Compares counts only: any viewer holding n or more pings passes, whatever their numbers.
        // The callers check the contents afterwards.
        for (const auto& v : viewers)
            if (static_cast<int>(v->pings.size()) < n)
                return false;
        return true;
    }

    std::unique_ptr<WebViewServer> server;
    uint16_t port = 0;
};

TEST_F(WebViewServerTest, ServesThePageTheFilesAndTheStatus)
{
    Start();
    const std::string page = Get(port, "/");
    EXPECT_EQ(StatusLine(page), "HTTP/1.1 200 OK");
    EXPECT_NE(page.find("Content-Type: text/html"), std::string::npos);
    EXPECT_NE(page.find("<canvas id=\"waterfall\""), std::string::npos);
    EXPECT_NE(page.find("src=\"app.js\""), std::string::npos) << "no token: plain file names";
    EXPECT_NE(Body(Get(port, "/app.js")).find("new WebSocket("), std::string::npos);
    EXPECT_NE(Body(Get(port, "/style.css")).find("@media"), std::string::npos);
    EXPECT_EQ(StatusLine(Get(port, "/nothing")), "HTTP/1.1 404 Not Found");
    EXPECT_EQ(StatusLine(Get(port, "/ws")), "HTTP/1.1 400 Bad Request") << "not an upgrade";
    EXPECT_EQ(StatusLine(Exchange(port, "POST /api/status HTTP/1.1\r\nContent-Length: 0\r\n\r\n")),
              "HTTP/1.1 405 Method Not Allowed");
    EXPECT_EQ(StatusLine(Exchange(port, "\x16\x03\x01 not http\r\n\r\n")),
              "HTTP/1.1 400 Bad Request");
    EXPECT_EQ(StatusLine(Exchange(port, "GET / HTTP/1.1\r\nX: " + std::string(9000, 'a'))),
              "HTTP/1.1 431 Request Header Fields Too Large");

    // Before any update, altitude and position are null and the other numbers are zeros with fixed
    // decimals.
    EXPECT_EQ(Body(Get(port, "/api/status")),
              "{\"ping\":0,\"time_utc\":\"\",\"altitude_m\":null,\"temperature_c\":0.00,"
              "\"pitch_deg\":0.0,\"roll_deg\":0.0,\"latitude\":null,\"longitude\":null,"
              "\"alarm\":\"\",\"recording\":false,\"log\":\"\"}");
    LivePing p = Ping(12);
    // Clearing the altitude checks that a ping without one still shows null.
    p.altitudeM.reset();
    server->OnPing(p);
    server->OnFix(59.25, 10.75);
    server->OnAlarm("DEPTH ALARM 2.0 m");
    server->OnRecording(true, "D20261215_100000.log");
    const std::string status = Get(port, "/api/status");
    EXPECT_NE(status.find("Content-Type: application/json"), std::string::npos);
    // Position prints with six decimals, temperature with two, and pitch and roll with one.
    EXPECT_EQ(Body(status),
              "{\"ping\":12,\"time_utc\":\"2026-12-15T10:00:00.000Z\",\"altitude_m\":null,"
              "\"temperature_c\":8.50,\"pitch_deg\":0.0,\"roll_deg\":0.0,\"latitude\":59.250000,"
              "\"longitude\":10.750000,\"alarm\":\"DEPTH ALARM 2.0 m\",\"recording\":true,"
              "\"log\":\"D20261215_100000.log\"}");
}

TEST_F(WebViewServerTest, EveryClientGetsEveryPingAndThePastMaxIsRefused)
{
    WebViewSettings settings;
    settings.maxClients = 20;
    Start(settings);
    std::vector<std::unique_ptr<Viewer>> viewers;
    for (int i = 0; i < 20; ++i)
        viewers.push_back(std::make_unique<Viewer>(port));
    // The count is polled because handshakes finish inside the event loop.
    ASSERT_TRUE(WaitFor([&] { return server->ClientCount() == 20; }));

    // A raw handshake past the limit must get a 503 status line, while the QWebSocket client after
    // it sees only an error.
    EXPECT_EQ(StatusLine(Exchange(port, UpgradeRequest(port, "/ws"))),
              "HTTP/1.1 503 Service Unavailable");
    Viewer extra(port);
    EXPECT_TRUE(WaitFor([&] { return extra.refused; }));
    EXPECT_FALSE(extra.Open());
    EXPECT_EQ(server->ClientCount(), 20);

    const int pings = 60;
    // The 60 pings are sent back to back with no waiting, so each client queues them all.
    for (int n = 1; n <= pings; ++n)
        server->OnPing(Ping(n));
    ASSERT_TRUE(WaitFor([&] { return AllHave(viewers, pings); }));
    std::vector<int32_t> expected;
    for (int n = 1; n <= pings; ++n)
        expected.push_back(n);
    for (const auto& v : viewers) {
        EXPECT_EQ(v->pings, expected);
        ASSERT_FALSE(v->texts.empty());
        // The first text must start with the hello type, and the last must carry the palette type.
        EXPECT_EQ(v->texts.front().rfind("{\"type\":\"hello\"", 0), 0u);
        EXPECT_NE(v->texts.back().find("\"type\":\"palette\""), std::string::npos);
    }

    // A place freed is taken again.
    viewers.pop_back();
    // Destroying the last Viewer closes its socket. Once the server sees this, the count falls to
    // 19 and a new viewer is let in.
    ASSERT_TRUE(WaitFor([&] { return server->ClientCount() == 19; }));
    Viewer again(port);
    EXPECT_TRUE(WaitFor([&] { return again.Open(); }));
}

TEST_F(WebViewServerTest, AStalledReaderIsClosedAndTheOthersLoseNothing)
{
    WebViewLimits limits;
    limits.stallMs = 1000;
    Start({}, limits);
    std::vector<std::unique_ptr<Viewer>> viewers;
    for (int i = 0; i < 3; ++i)
        viewers.push_back(std::make_unique<Viewer>(port));

    // A client that asks for the stream and then never reads a byte.
    const Descriptor stalled(::socket(AF_INET, SOCK_STREAM, 0));
    ASSERT_GE(stalled.fd, 0);
    const int small = 4096;
    // The small receive buffer makes the unread side fill up sooner, so the server's unsent data
    // backs up.
    setsockopt(stalled.fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(stalled.fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    const std::string hello = UpgradeRequest(port, "/ws");
    // The handshake goes out through a plain write, and the answer is never read.
    ASSERT_EQ(::write(stalled.fd, hello.data(), hello.size()), static_cast<ssize_t>(hello.size()));
    // Four means the three viewers plus the stalled client.
    ASSERT_TRUE(WaitFor([&] { return server->ClientCount() == 4; }));

    // Large pings, each taken by the reading clients before the next.
    int sent = 0;
    const int64_t start = SteadyMilliseconds();
    // Pings of 60000 rows are sent one at a time, each waiting until all three readers hold it.
    // The loop stops once the server falls to three clients or 15 s pass.
    while (server->ClientCount() == 4 && SteadyMilliseconds() - start < 15000) {
        server->OnPing(Ping(++sent, 60000));
        ASSERT_TRUE(WaitFor([&] { return AllHave(viewers, sent); })) << "ping " << sent;
    }
    EXPECT_EQ(server->ClientCount(), 3) << "the stalled reader is closed";
    // The margin of 900 ms sits just under the 1000 ms stall time set above.
    EXPECT_GE(SteadyMilliseconds() - start, 900) << "not before it stalled for the stall time";
    // Twenty more pings after the close must also arrive, so that each reader's pings[n-1] equals
    // n with no gap.
    for (int n = sent + 1; n <= sent + 20; ++n)
        server->OnPing(Ping(n, 60000));
    sent += 20;
    ASSERT_TRUE(WaitFor([&] { return AllHave(viewers, sent); }));
    for (const auto& v : viewers) {
        ASSERT_EQ(static_cast<int>(v->pings.size()), sent);
        for (int n = 1; n <= sent; ++n)
            EXPECT_EQ(v->pings[static_cast<size_t>(n - 1)], n);
    }
}

TEST_F(WebViewServerTest, WhatAClientSendsChangesNothing)
{
    Start();
    server->OnPing(Ping(5));
    server->OnAlarm("SHALLOW");
    const std::string before = Body(Get(port, "/api/status"));
    Viewer noisy(port);
    Viewer quiet(port);
    ASSERT_TRUE(WaitFor([&] { return noisy.Open() && quiet.Open(); }));
    // Sends a text shaped like an alarm update, a settings text, a malformed binary message and a
    // WebSocket ping. None of these may change the status or close this client.
    noisy.socket->sendTextMessage("{\"type\":\"alarm\",\"alarm\":\"\"}");
    noisy.socket->sendTextMessage("Enabled=0\r\n#RUN\r\n");
    noisy.socket->sendBinaryMessage(QByteArray("\x01\x01\xff\xff garbage", 12));
    noisy.socket->ping("x");
    server->OnPing(Ping(6));
    ASSERT_TRUE(WaitFor([&] { return noisy.pings.size() == 1 && quiet.pings.size() == 1; }));
    EXPECT_TRUE(noisy.Open());
    std::string after = Body(Get(port, "/api/status"));
    // Pings 5 and 6 differ in number, time and altitude (10.005 against 10.006), all of which come
    // before temperature, so the comparison starts there.
    EXPECT_EQ(after.substr(after.find(",\"temperature")), before.substr(before.find(",\"temperature")))
        << "only the new ping's own fields differ";
    EXPECT_NE(after.find("\"alarm\":\"SHALLOW\""), std::string::npos);

    // A message past the incoming limit closes that client alone.
    noisy.socket->sendBinaryMessage(QByteArray(64 * 1024, 'x'));
    EXPECT_TRUE(WaitFor([&] { return !noisy.Open(); }));
    server->OnPing(Ping(7));
    // The quiet client must still get ping 7 after the noisy one is closed.
    EXPECT_TRUE(WaitFor([&] { return quiet.pings.size() == 2; }));
    EXPECT_EQ(server->ClientCount(), 1);
}

TEST_F(WebViewServerTest, ATokenIsAskedOfEveryRequestAndTheWebSocket)
{
    WebViewSettings settings;
    settings.token = "abc123";
    Start(settings);
    EXPECT_EQ(StatusLine(Get(port, "/")), "HTTP/1.1 401 Unauthorized");
    EXPECT_EQ(StatusLine(Get(port, "/api/status")), "HTTP/1.1 401 Unauthorized");
    // A token one character short is refused, so matching its beginning is not enough.
    EXPECT_EQ(StatusLine(Get(port, "/api/status?token=abc12")), "HTTP/1.1 401 Unauthorized");
    EXPECT_EQ(StatusLine(Get(port, "/app.js")), "HTTP/1.1 401 Unauthorized");
    EXPECT_EQ(StatusLine(Exchange(port, UpgradeRequest(port, "/ws"))), "HTTP/1.1 401 Unauthorized");
    const std::string page = Get(port, "/?token=abc123");
    EXPECT_EQ(StatusLine(page), "HTTP/1.1 200 OK");
    // With the token, the page's script link carries it, which lets the script request pass.
    EXPECT_NE(page.find("src=\"app.js?token=abc123\""), std::string::npos);
    EXPECT_EQ(StatusLine(Get(port, "/app.js?token=abc123")), "HTTP/1.1 200 OK");
    EXPECT_EQ(StatusLine(Get(port, "/api/status?token=abc123")), "HTTP/1.1 200 OK");

    Viewer without(port);
    Viewer with(port, {}, "?token=abc123");
    // without sends no query and must be refused, while with must open.
    ASSERT_TRUE(WaitFor([&] { return with.Open() && without.refused; }));
    server->OnPing(Ping(1));
    EXPECT_TRUE(WaitFor([&] { return with.pings.size() == 1; }));
    EXPECT_TRUE(without.pings.empty());
    EXPECT_EQ(server->Addresses(),
              std::vector<std::string>{"http://127.0.0.1:" + std::to_string(port) +
                                       "/?token=abc123"});
}

TEST_F(WebViewServerTest, OnlyThePagesOfThisServerMayOpenTheStream)
{
    Start();
    const std::string own = "http://127.0.0.1:" + std::to_string(port);
    struct Case {
        std::string origin;
        const char* status;
    };
    const Case cases[] = {
        {"http://evil.example", "HTTP/1.1 403 Forbidden"},
        {"http://evil.example:" + std::to_string(port), "HTTP/1.1 403 Forbidden"},
        {"http://127.0.0.1:1", "HTTP/1.1 403 Forbidden"},
        {own, "HTTP/1.1 101 Switching Protocols"},
        {"http://localhost:" + std::to_string(port), "HTTP/1.1 101 Switching Protocols"},
    };
    for (const Case& c : cases) {
        const std::string request = UpgradeRequest(port, "/ws", "Origin: " + c.origin + "\r\n");
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(WaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
        socket.write(request.data(), static_cast<qint64>(request.size()));
        std::string answer;
        // Reads only up to the first CRLF, because a 101 answer leaves the connection open.
        // Waiting for a close, as Exchange does, would run into the timeout.
        WaitFor([&] {
            answer += socket.readAll().toStdString();
            return answer.find("\r\n") != std::string::npos ||
                   socket.state() == QAbstractSocket::UnconnectedState;
        });
        EXPECT_EQ(StatusLine(answer), c.status) << c.origin;
    }
    Viewer foreign(port, "http://evil.example");
    Viewer local(port, QString::fromStdString(own));
    EXPECT_TRUE(WaitFor([&] { return foreign.refused && local.Open(); }));
}

TEST_F(WebViewServerTest, ALateViewerGetsTheTrackTheMarksAndThePalette)
{
    Start();
    server->OnPing(Ping(1));
    server->OnFix(59.0, 10.0);
    server->OnFix(59.001, 10.002);
    // The mark text holds the single byte 0xB0, and the hello must carry it as the two UTF-8 bytes
    // C2 B0.
    server->OnEventMark({1, 1, "2026-12-15T10:00:01.000Z", "wreck \xB0"});
    Viewer late(port);
    // Two texts are awaited: the hello, then the palette.
    ASSERT_TRUE(WaitFor([&] { return late.texts.size() >= 2; }));
    const std::string& hello = late.texts[0];
    EXPECT_NE(hello.find("\"track\":[[59.000000,10.000000],[59.001000,10.002000]]"),
              std::string::npos)
        << hello;
    EXPECT_NE(hello.find("\"text\":\"wreck \xC2\xB0\""), std::string::npos) << hello;
    EXPECT_NE(late.texts[1].find("\"type\":\"palette\""), std::string::npos);
    // A mark added after the viewer joined arrives as its own third text.
    server->OnEventMark({2, 1, "", "next"});
    EXPECT_TRUE(WaitFor([&] {
        return late.texts.size() == 3 &&
               late.texts[2].rfind("{\"type\":\"mark\",\"mark\":{\"number\":2", 0) == 0;
    }));
}

TEST_F(WebViewServerTest, APortInUseIsOneLineAndNothingListens)
{
    Start();
    WebViewSettings settings;
    settings.port = port;
    WebViewServer second;
    std::string problem;
    // A second server on a port already in use must fail and must not listen.
    EXPECT_FALSE(second.Start(settings, problem));
    EXPECT_FALSE(second.Listening());
    EXPECT_EQ(problem.rfind(">> Live view in browser: cannot listen on 127.0.0.1 port " +
                                std::to_string(port),
                            0),
              0u)
        << problem;
    // The problem is one line: its first newline is its last character.
    EXPECT_EQ(problem.find('\n'), problem.size() - 1);
    EXPECT_EQ(StatusLine(Get(port, "/")), "HTTP/1.1 200 OK") << "the first goes on";
    server->Stop();
    EXPECT_FALSE(server->Listening());
    // After Stop nothing accepts on the port, so Exchange returns its no-connection text.
    EXPECT_EQ(Get(port, "/"), "(no connection)");
}

}  // namespace
