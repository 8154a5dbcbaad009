/*
 * Serves the browser live view from one TCP listener. Each accepted socket waits in the request
 * list until its HTTP head is complete, then is either answered and closed or handed to the
 * WebSocket server for a handshake. Sockets in a handshake are tracked so they count against
 * MaxClients until their WebSocket arrives. Each finished WebSocket becomes a WebClient that is
 * sent the live state's welcome messages first and every broadcast after. A quarter-second timer
 * closes stalled clients and drops slow or vanished requests; Start must come before any of this,
 * and Stop (also run by Start and the destructor) drops every socket at once.
 */
#include "webview/WebViewServer.h"

#include <QFile>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>

#include "platform/SteadyClock.h"
#include "webview/HttpHead.h"

// Owns the socket while its head is being read; sinceMs is the moment it was accepted, which Watch
// measures against requestMs.
struct WebViewServer::PendingRequest {
    std::unique_ptr<QTcpSocket> socket;
    int64_t sinceMs = 0;
};

// A socket handed to the WebSocket handshake; it counts against MaxClients
// until its WebSocket arrives or it goes.
struct WebViewServer::Upgrading {
    // A QPointer becomes null once the socket is deleted, which UpgradesUnderway takes as the
    // handshake having ended.
    QPointer<QTcpSocket> socket;
    // The peer port is the only thing TakeWebSockets compares to match an arriving WebSocket with
    // its entry.
    quint16 peerPort = 0;
    int64_t sinceMs = 0;
};

namespace {

constexpr int kWatchPeriodMs = 250;

// Reads a page from the Qt resources under ":/webview/"; a resource that cannot be opened yields
// an empty array, which Serve still answers with 200.
QByteArray PageFile(const char* name)
{
    QFile file(QString(":/webview/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

std::string AddressText(const QHostAddress& address)
{
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    if (mapped)
        return QHostAddress(v4).toString().toStdString();
    if (address.protocol() == QAbstractSocket::IPv6Protocol)
        return "[" + address.toString().toStdString() + "]";
    return address.toString().toStdString();
}

}  // namespace

WebViewServer::WebViewServer(const WebViewLimits& limits, QObject* parent)
    : QObject(parent), m_Limits(limits)
{
    // The timer is only configured here; Start starts it and Stop stops it.
    m_Watch.setInterval(kWatchPeriodMs);
    connect(&m_Watch, &QTimer::timeout, this, &WebViewServer::Watch);
}

WebViewServer::~WebViewServer()
{
    Stop();
}

bool WebViewServer::Start(const WebViewSettings& settings, std::string& problem)
{
    // Stopping first means a restart with new settings closes every existing client, and a failed
    // listen leaves m_Tcp empty so Listening is false.
    Stop();
    m_Settings = settings;
    auto tcp = std::make_unique<QTcpServer>();
    const QHostAddress address(QString::fromStdString(settings.bind));
    // Text that does not parse as an address is refused before listen is tried, so the message
    // says "not an address" instead of a socket error.
    if (address.isNull() || !tcp->listen(address, static_cast<quint16>(settings.port))) {
        problem = ">> Live view in browser: cannot listen on " + settings.bind + " port " +
                  std::to_string(settings.port) + " (" +
                  (address.isNull() ? std::string("not an address")
                                    : tcp->errorString().toStdString()) +
                  "); the live view stays off.\r\n";
        return false;
    }
    m_Tcp = std::move(tcp);
    connect(m_Tcp.get(), &QTcpServer::newConnection, this, &WebViewServer::AcceptConnections);
    // The WebSocket server never listens itself; it only receives the sockets that Upgrade passes
    // to handleConnection.
    m_WebSockets = std::make_unique<QWebSocketServer>(QStringLiteral("Pelagrix"),
                                                      QWebSocketServer::NonSecureMode);
    connect(m_WebSockets.get(), &QWebSocketServer::newConnection, this,
            &WebViewServer::TakeWebSockets);
    m_Watch.start();
    return true;
}

void WebViewServer::Stop()
{
    m_Watch.stop();
    const bool hadClients = !m_Clients.empty();
    // Clients and pending sockets go before the servers; resetting m_WebSockets also deletes the
    // handshake sockets that Upgrade made its children.
    m_Clients.clear();
    m_Requests.clear();
    m_Upgrading.clear();
    m_WebSockets.reset();
    m_Tcp.reset();
    if (hadClients)
        emit ClientsChanged(0);
}

bool WebViewServer::Listening() const
{
    return m_Tcp && m_Tcp->isListening();
}

uint16_t WebViewServer::Port() const
{
    return Listening() ? m_Tcp->serverPort() : 0;
}

std::vector<std::string> WebViewServer::Addresses() const
{
    std::vector<std::string> out;
    if (!Listening())
        return out;
    // With port 8088 and token abc the tail is ":8088/?token=abc"; with no token it is ":8088/".
    const std::string tail = ":" + std::to_string(Port()) + "/" +
                             (m_Settings.token.empty() ? "" : "?token=" + m_Settings.token);
    const QHostAddress bound = m_Tcp->serverAddress();
    if (bound == QHostAddress::AnyIPv4 || bound == QHostAddress::Any ||
        bound == QHostAddress::AnyIPv6) {
        // Bound to every address, one URL is listed per IPv4 address of the machine's interfaces;
        // IPv6 addresses are left out.
        for (const QHostAddress& a : QNetworkInterface::allAddresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol)
                out.push_back("http://" + AddressText(a) + tail);
    } else {
        out.push_back("http://" + AddressText(bound) + tail);
    }
    return out;
}

int WebViewServer::ClientCount() const
{
    // Closed clients stay in m_Clients until DropFinished, so only connected ones are counted.
    return static_cast<int>(std::count_if(m_Clients.begin(), m_Clients.end(),
                                          [](const auto& c) { return c->Connected(); }));
}

void WebViewServer::AcceptConnections()
{
    // One newConnection signal may stand for several sockets, so the loop drains them all.
    while (m_Tcp && m_Tcp->hasPendingConnections()) {
        std::unique_ptr<QTcpSocket> socket(m_Tcp->nextPendingConnection());
        // QTcpServer makes pending sockets its children; clearing the parent leaves the unique_ptr
        // as the only owner, so resetting m_Tcp cannot delete them a second time.
        socket->setParent(nullptr);
        // A small send buffer keeps a stalled reader's backlog in our
        // bounded queue, where it is seen and limited.
        socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 64 * 1024);
        QTcpSocket* raw = socket.get();
        connect(raw, &QTcpSocket::readyRead, this, [this, raw] { ReadRequest(raw); });
        m_Requests.push_back(
            std::make_unique<PendingRequest>(PendingRequest{std::move(socket), SteadyMilliseconds()}));
        // Bytes may have arrived before the readyRead connection was made, so the buffer is tried
        // once at once.
        ReadRequest(raw);
    }
}

void WebViewServer::ReadRequest(QTcpSocket* socket)
{
    // A socket that is no longer in the list is ignored.
    const auto it = std::find_if(m_Requests.begin(), m_Requests.end(),
                                 [socket](const auto& r) { return r->socket.get() == socket; });
    if (it == m_Requests.end())
        return;
    const QByteArray bytes = socket->peek(static_cast<qint64>(m_Limits.headBytes));
    const HeadReading reading =
        ReadRequestHead(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
                        m_Limits.headBytes);
    if (reading.status == HeadStatus::Incomplete)
        return;
    std::unique_ptr<QTcpSocket> owned = std::move((*it)->socket);
    m_Requests.erase(it);
    // Removes the readyRead lambda so later bytes no longer call ReadRequest for a socket that has
    // left the list.
    socket->disconnect(this);
    if (reading.status == HeadStatus::Bad) {
        // A bad head that fills the whole headBytes window (8192 by default) is answered 431, too
        // large; any other bad head gets 400.
        Answer(socket, bytes.size() >= static_cast<qsizetype>(m_Limits.headBytes) ? 431 : 400,
               "text/plain", "Bad request\n");
        static_cast<void>(owned.release());  // now the answered socket's own (see Answer)
        return;
    }
    if (reading.head.WantsWebSocket() && reading.head.path == "/ws" &&
        reading.head.method == "GET") {
        static_cast<void>(owned.release());  // the handshake's now, or Answer's
        Upgrade(socket, reading.head);
        return;
    }
    // Consumes only the head's own length; any bytes after it stay unread.
    socket->read(static_cast<qint64>(reading.length));
    static_cast<void>(owned.release());
    Serve(socket, reading.head);
}

// Writes a whole response and closes the connection once it is sent; the
// socket deletes itself then (its parent, the server, otherwise).
void WebViewServer::Answer(QTcpSocket* socket, int status, const char* type,
                           const std::string& body)
{
    socket->setParent(this);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    const std::string text = ResponseText(status, type, body);
    socket->write(text.data(), static_cast<qint64>(text.size()));
    socket->disconnectFromHost();
}

void WebViewServer::Serve(QTcpSocket* socket, const RequestHead& head)
{
    // A HEAD request gets the same status and type as GET but an empty body.
    if (head.method != "GET" && head.method != "HEAD") {
        Answer(socket, 405, "text/plain", "Only GET is served\n");
        return;
    }
    if (!TokenAccepted(m_Settings.token, head)) {
        Answer(socket, 401, "text/plain", "This live view needs its token: ?token=...\n");
        return;
    }
    std::string body;
    const char* type = "text/plain";
    if (head.path == "/" || head.path == "/index.html") {
        QByteArray page = PageFile("index.html");
        // The page's {{QUERY}} placeholder becomes "?token=abc" for token abc, or nothing when no
        // token is set.
        page.replace("{{QUERY}}", m_Settings.token.empty()
                                      ? QByteArray()
                                      : QByteArray("?token=") + m_Settings.token.c_str());
        body = page.toStdString();
        type = "text/html; charset=utf-8";
    } else if (head.path == "/app.js") {
        body = PageFile("app.js").toStdString();
        type = "text/javascript; charset=utf-8";
    } else if (head.path == "/style.css") {
        body = PageFile("style.css").toStdString();
        type = "text/css; charset=utf-8";
    } else if (head.path == "/api/status") {
        body = StatusJson(m_State.Status());
        type = "application/json";
    } else if (head.path == "/ws") {
        Answer(socket, 400, "text/plain", "/ws is a WebSocket\n");
        return;
    } else {
        Answer(socket, 404, "text/plain", "Not found\n");
        return;
    }
    if (head.method == "HEAD")
        body.clear();
    Answer(socket, 200, type, body);
}

void WebViewServer::Upgrade(QTcpSocket* socket, const RequestHead& head)
{
    if (!TokenAccepted(m_Settings.token, head)) {
        Answer(socket, 401, "text/plain", "This live view needs its token: ?token=...\n");
        return;
    }
    // The checks run in this order: token, then Origin against this machine's own host names and
    // port, then capacity.
    if (!OriginAccepted(head.Field("origin"), OwnHosts(*socket), Port())) {
        Answer(socket, 403, "text/plain", "Pages from elsewhere may not read this live view\n");
        return;
    }
    // With maxClients 20, 19 connected clients and one handshake under way, a new upgrade is
    // answered 503.
    if (ClientCount() + UpgradesUnderway() >= m_Settings.maxClients) {
        Answer(socket, 503, "text/plain", "The live view has as many viewers as it takes\n");
        return;
    }
    // Parenting the socket to the WebSocket server ties its lifetime to that server until the
    // handshake finishes.
    socket->setParent(m_WebSockets.get());
    m_Upgrading.push_back({socket, socket->peerPort(), SteadyMilliseconds()});
    m_WebSockets->handleConnection(socket);
    // The head is already buffered: no new readyRead would come for it.
    if (socket->bytesAvailable() > 0)
        emit socket->readyRead();
}

int WebViewServer::UpgradesUnderway()
{
    const int64_t now = SteadyMilliseconds();
    // Drops entries whose socket was deleted, is no longer connected or has waited longer than
    // requestMs (10 s by default), so a failed handshake stops counting against MaxClients.
    std::erase_if(m_Upgrading, [&](const Upgrading& u) {
        return !u.socket || u.socket->state() != QAbstractSocket::ConnectedState ||
               now - u.sinceMs > m_Limits.requestMs;
    });
    return static_cast<int>(m_Upgrading.size());
}

void WebViewServer::TakeWebSockets()
{
    while (m_WebSockets && m_WebSockets->hasPendingConnections()) {
        std::unique_ptr<QWebSocket> socket(m_WebSockets->nextPendingConnection());
        const quint16 peer = socket->peerPort();
        // The arriving WebSocket no longer counts as a handshake; entries are matched by peer port
        // alone.
        std::erase_if(m_Upgrading, [peer](const Upgrading& u) { return u.peerPort == peer; });
        auto client = std::make_unique<WebClient>(std::move(socket), m_Limits.client);
        // Several clients may finish at once; m_DropQueued folds them into one queued
        // DropFinished. Because the call is queued, it runs after the emitting client's own code
        // has returned, so the client is not destroyed inside its own signal.
        connect(client.get(), &WebClient::Finished, this, [this] {
            if (!m_DropQueued) {
                m_DropQueued = true;
                QMetaObject::invokeMethod(this, &WebViewServer::DropFinished, Qt::QueuedConnection);
            }
        });
        // The welcome messages are queued before the client joins m_Clients, so they come before
        // any broadcast.
        SendTo(*client, m_State.Welcome());
        m_Clients.push_back(std::move(client));
    }
    // Emitted once per batch, even when the count has not changed.
    emit ClientsChanged(ClientCount());
}

void WebViewServer::DropFinished()
{
    // The flag is cleared first so that a Finished arriving after this point queues a new drop.
    m_DropQueued = false;
    const size_t before = m_Clients.size();
    std::erase_if(m_Clients, [](const auto& c) { return !c->Connected(); });
    if (m_Clients.size() != before)
        emit ClientsChanged(ClientCount());
}

void WebViewServer::SendTo(WebClient& client, const std::vector<LiveMessage>& messages)
{
    // Each message gets its own shared string for this one client.
    const int64_t now = SteadyMilliseconds();
    for (const LiveMessage& m : messages)
        client.Send({std::make_shared<const std::string>(m.bytes), m.binary}, now);
}

void WebViewServer::Broadcast(const std::vector<LiveMessage>& messages)
{
    if (m_Clients.empty())
        return;
    const int64_t now = SteadyMilliseconds();
    for (const LiveMessage& m : messages) {
        // One shared string per message is handed to every client's queue, so the bytes are not
        // copied once per client.
        const QueuedFrame frame{std::make_shared<const std::string>(m.bytes), m.binary};
        for (const auto& client : m_Clients)
            client->Send(frame, now);
    }
}

void WebViewServer::Watch()
{
    const int64_t now = SteadyMilliseconds();
    bool closed = false;
    // Only connected clients are checked; a client closed here is removed by the direct
    // DropFinished call below, without waiting for a queued one.
    for (const auto& client : m_Clients)
        if (client->Connected() && client->Stalled(now, m_Limits.stallMs)) {
            client->Close();
            closed = true;
        }
    // Erasing a PendingRequest destroys its unique_ptr and so deletes the socket.
    std::erase_if(m_Requests,
                  [&](const auto& r) {
                      return now - r->sinceMs > m_Limits.requestMs ||
                             r->socket->state() != QAbstractSocket::ConnectedState;
                  });
    if (closed)
        DropFinished();
}

std::vector<std::string> WebViewServer::OwnHosts(const QTcpSocket& socket) const
{
    // The host names an Origin may carry and still count as this server: the local address the
    // browser reached, the loopback names when that address is loopback, and the lower-case
    // machine name with and without ".local".
    std::vector<std::string> hosts{AddressText(socket.localAddress())};
    if (socket.localAddress().isLoopback())
        hosts.insert(hosts.end(), {"localhost", "127.0.0.1", "[::1]"});
    const std::string name = QHostInfo::localHostName().toLower().toStdString();
    if (!name.empty()) {
        hosts.push_back(name);
        hosts.push_back(name + ".local");
    }
    return hosts;
}

void WebViewServer::OnPing(const LivePing& ping)
{
    // The state is updated before Broadcast, which does nothing without clients, so LiveState
    // stays current even while nobody is watching.
    Broadcast(m_State.Ping(ping));
}

void WebViewServer::OnEventMark(const LiveMark& mark)
{
    Broadcast(m_State.Mark(mark));
}

void WebViewServer::OnAlarm(const std::string& text)
{
    Broadcast(m_State.Alarm(text));
}

void WebViewServer::OnRecording(bool recording, const std::string& logName)
{
    Broadcast(m_State.Recording(recording, logName));
}

void WebViewServer::OnFix(double latitude, double longitude)
{
    Broadcast(m_State.Fix(latitude, longitude));
}
