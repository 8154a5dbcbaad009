/*
 * Sends finished sentences to a UDP target and to any connected TCP clients. Configure opens or
 * keeps the two outputs. Send passes each sentence to the UDP socket as a datagram, and to every
 * client's SentenceQueue, from which Flush feeds the socket in chunks. Each client's bytesWritten
 * signal drives further flushing. The stall timer, and every batch Send, run CheckStalls, which
 * disconnects clients that had data waiting but made no progress for the stall timeout. All
 * console text goes through Report or m_report.
 */
#include "nmeaout/NmeaOutput.h"

#include <QHostInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <sys/socket.h>

#include <algorithm>

#include "platform/Text.h"

namespace {

using Clock = std::chrono::steady_clock;

// What a client's socket may hold beyond the kernel's buffer; the rest waits
// in the client's bounded queue.
constexpr qint64 kSocketChunk = 4096;
// The kernel send buffer of a client connection: small, so a stalled client
// is noticed after kilobytes rather than megabytes.
constexpr int kClientSendBuffer = 16384;

std::string Endpoint(const QHostAddress& address, uint16_t port)
{
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
                             ? "[" + address.toString() + "]"
                             : address.toString();
    return FromQt(host) + ":" + std::to_string(port);
}

}  // namespace

NmeaOutput::NmeaOutput(std::function<void(const std::string&)> report, QObject* parent)
    : QObject(parent), m_report(std::move(report))
{
    // Default check interval. The timer only runs while at least one client is connected.
    m_stallTimer.setInterval(500);
    connect(&m_stallTimer, &QTimer::timeout, this, &NmeaOutput::CheckStalls);
}

NmeaOutput::~NmeaOutput()
{
    CloseTcp();
    CloseUdp();
}

void NmeaOutput::Report(const std::string& text) const
{
    // Without a reporter, problems are silently ignored.
    if (m_report)
        m_report(">> NMEA output: " + text + "\r\n");
}

void NmeaOutput::Configure(const NmeaOutSettings& settings)
{
    const NmeaOutSettings before = m_settings;
    m_settings = settings;
    // A UDP socket that failed to open, or is still waiting for its host lookup, is tried again on
    // every Configure even when the target is unchanged.
    if (settings.udpTarget != before.udpTarget || !m_udp) {
        CloseUdp();
        OpenUdp();
    }
    // Clients stay connected across a Configure that keeps the same port. Changes to the talker,
    // GPS forwarding or playback setting touch no socket.
    if (settings.tcpPort != before.tcpPort || !m_server) {
        CloseTcp();
        OpenTcp();
    }
}

void NmeaOutput::SetStallTimeout(std::chrono::milliseconds timeout)
{
    m_stallTimeout = timeout;
    // Checks four times per timeout, between 10 and 500 ms. For example, 10000 ms gives 500 ms and
    // 20 ms gives 10 ms.
    m_stallTimer.setInterval(static_cast<int>(std::clamp<long long>(timeout.count() / 4, 10, 500)));
}

// ---- UDP ---------------------------------------------------------------------

void NmeaOutput::OpenUdp()
{
    // An empty target means UDP is off, and no message is printed.
    if (m_settings.udpTarget.empty())
        return;
    UdpTarget target;
    if (!ParseUdpTarget(m_settings.udpTarget, target)) {
        Report("UDP target \"" + m_settings.udpTarget + "\" is not host:port; UDP output off.");
        return;
    }
    // The port is stored before a possible lookup so that BindUdp can use it when the address
    // arrives.
    m_udpPort = target.port;
    QHostAddress address;
    if (address.setAddress(QString::fromLatin1(target.host.c_str()))) {
        BindUdp(address);
        return;
    }
    // A host name: looked up in the background; sentences wait for nothing
    // meanwhile (they are not sent until the address is known).
    m_lookupId = QHostInfo::lookupHost(QString::fromLatin1(target.host.c_str()), this,
                                       &NmeaOutput::OnHostLookedUp);
}

void NmeaOutput::OnHostLookedUp(const QHostInfo& info)
{
    // Ignores the answer to a lookup that CloseUdp or a later OpenUdp has superseded.
    if (info.lookupId() != m_lookupId)
        return;
    m_lookupId = -1;
    const QList<QHostAddress> addresses = info.addresses();
    if (info.error() != QHostInfo::NoError || addresses.isEmpty()) {
        Report("cannot find host \"" + FromQt(info.hostName()) + "\" (" +
               FromQt(info.errorString()) + "); UDP output off.");
        return;
    }
    auto v4 = std::find_if(addresses.begin(), addresses.end(), [](const QHostAddress& a) {
        return a.protocol() == QAbstractSocket::IPv4Protocol;
    });
    // Prefers the first IPv4 address, otherwise the first address given.
    BindUdp(v4 != addresses.end() ? *v4 : addresses.front());
}

void NmeaOutput::BindUdp(const QHostAddress& address)
{
    auto socket = std::make_unique<QUdpSocket>();
    const bool v6 = address.protocol() == QAbstractSocket::IPv6Protocol;
    // Binds to an ephemeral local port of the same address family as the target.
    if (!socket->bind(v6 ? QHostAddress::AnyIPv6 : QHostAddress::AnyIPv4, 0)) {
        Report("cannot open a UDP socket (" + FromQt(socket->errorString()) + "); UDP output off.");
        return;
    }
    // The target may be a broadcast address; the kernel refuses those
    // without this option.
    const int on = 1;
    if (::setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_BROADCAST, &on,
                     sizeof on) != 0)
        Report("broadcast cannot be allowed on the UDP socket; only unicast targets work.");
    m_udpAddress = address;
    m_udpFailing = false;
    // The socket is stored last, so Send skips UDP until binding has fully succeeded.
    m_udp = std::move(socket);
}

void NmeaOutput::CloseUdp()
{
    m_udp.reset();
    m_udpAddress.clear();
    // A lookup still running when UDP closes will be ignored when it answers.
    m_lookupId = -1;
    m_udpFailing = false;
}

void NmeaOutput::SendUdp(const std::string& sentence)
{
    // Each sentence is its own datagram. The caller must make sure m_udp exists, as Send does.
    const qint64 sent = m_udp->writeDatagram(sentence.data(), static_cast<qint64>(sentence.size()),
                                             m_udpAddress, m_udpPort);
    if (sent < 0) {
        // Once per failure spell; the next success ends it.
        if (!m_udpFailing)
            Report("cannot send to " + Endpoint(m_udpAddress, m_udpPort) + " (" +
                   FromQt(m_udp->errorString()) + "); still trying.");
        m_udpFailing = true;
    } else if (m_udpFailing) {
        m_udpFailing = false;
        Report("sending to " + Endpoint(m_udpAddress, m_udpPort) + " again.");
    }
}

bool NmeaOutput::UdpReady() const
{
    return m_udp != nullptr;
}

int NmeaOutput::UdpDescriptor() const
{
    return m_udp ? static_cast<int>(m_udp->socketDescriptor()) : -1;
}

// ---- TCP ---------------------------------------------------------------------

void NmeaOutput::OpenTcp()
{
    // A port of 0 (or below) means there is no TCP server.
    if (m_settings.tcpPort <= 0)
        return;
    auto server = std::make_unique<QTcpServer>();
    // If listening fails, m_server stays empty, so the next Configure tries again.
    if (!server->listen(QHostAddress::Any, static_cast<quint16>(m_settings.tcpPort))) {
        Report("TCP port " + std::to_string(m_settings.tcpPort) + " cannot be opened (" +
               FromQt(server->errorString()) + "); TCP output off.");
        return;
    }
    connect(server.get(), &QTcpServer::newConnection, this, &NmeaOutput::OnNewConnection);
    m_server = std::move(server);
}

void NmeaOutput::CloseTcp()
{
    m_stallTimer.stop();
    // Removes clients from the back, so each RemoveClient finds its client at the end of the
    // vector.
    while (!m_clients.empty())
        RemoveClient(m_clients.back()->socket);
    m_server.reset();
}

uint16_t NmeaOutput::TcpListenPort() const
{
    return m_server ? m_server->serverPort() : 0;
}

void NmeaOutput::OnNewConnection()
{
    while (m_server && m_server->hasPendingConnections()) {
        QTcpSocket* socket = m_server->nextPendingConnection();
        // A small kernel buffer makes a stalled reader show up quickly as bytes piling up in
        // bytesToWrite.
        socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kClientSendBuffer);
        auto client = std::make_unique<Client>();
        client->socket = socket;
        client->lastProgress = Clock::now();
        client->name = Endpoint(socket->peerAddress(), socket->peerPort());
        // Whatever a client sends is read and thrown away.
        connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
        // Each completed write counts as progress and pulls more sentences from the queue.
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket](qint64) {
            if (Client* c = FindClient(socket)) {
                c->lastProgress = Clock::now();
                Flush(*c);
            }
        });
        // Queued: a socket can drop its connection inside a write, while
        // the client is still in use.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { RemoveClient(socket); },
                Qt::QueuedConnection);
        m_clients.push_back(std::move(client));
    }
    if (!m_clients.empty())
        m_stallTimer.start();
}

NmeaOutput::Client* NmeaOutput::FindClient(QTcpSocket* socket)
{
    for (auto& c : m_clients)
        if (c->socket == socket)
            return c.get();
    return nullptr;
}

// Looking the socket up again makes repeat calls harmless. For example, a queued disconnected
// signal arriving after a stall removal finds nothing.
void NmeaOutput::RemoveClient(QTcpSocket* socket)
{
    auto it = std::find_if(m_clients.begin(), m_clients.end(),
                           [socket](const auto& c) { return c->socket == socket; });
    if (it == m_clients.end())
        return;
    // The client is taken out of the list before its socket is touched, so nothing reached from
    // abort can find it.
    std::unique_ptr<Client> client = std::move(*it);
    m_clients.erase(it);
    if (client->socket) {
        // Cuts this object's connections first, so aborting raises no bytesWritten or disconnected
        // call back into this class.
        client->socket->disconnect(this);
        client->socket->abort();
        // Deleted later because this can run inside one of the socket's own signals.
        client->socket->deleteLater();
    }
    if (m_clients.empty())
        m_stallTimer.stop();
}

void NmeaOutput::SendTcp(Client& client, const std::string& sentence)
{
    if (!client.socket)
        return;
    // Waiting time counts from the moment something waits.
    if (client.queue.Empty() && client.socket->bytesToWrite() == 0)
        client.lastProgress = Clock::now();
    client.queue.Push(sentence);
    // Records the largest queue size seen right after a push.
    m_mostQueued = std::max(m_mostQueued, client.queue.Bytes());
    Flush(client);
}

void NmeaOutput::Flush(Client& client)
{
    QTcpSocket* socket = client.socket;
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    // Writes whole sentences while less than 4096 bytes are pending, so the socket may go over by
    // up to one sentence. For example, 4000 pending plus an 82-byte sentence gives 4082, and the
    // loop stops.
    while (!client.queue.Empty() && socket->bytesToWrite() < kSocketChunk) {
        const std::string& s = client.queue.Front();
        socket->write(s.data(), static_cast<qint64>(s.size()));
        client.queue.Pop();
    }
    const qint64 before = socket->bytesToWrite();
    if (before > 0) {
        socket->flush();
        // Progress counts only when the push to the kernel actually reduced the pending bytes.
        if (socket && socket->bytesToWrite() < before)
            client.lastProgress = Clock::now();
    }
}

void NmeaOutput::CheckStalls()
{
    const auto now = Clock::now();
    // Stalled sockets are collected first because RemoveClient erases from m_clients.
    std::vector<QTcpSocket*> stalled;
    for (auto& c : m_clients) {
        if (!c->socket)
            continue;
        // A client with nothing waiting never stalls, however long it stays silent.
        const bool waiting = !c->queue.Empty() || c->socket->bytesToWrite() > 0;
        if (waiting && now - c->lastProgress > m_stallTimeout)
            stalled.push_back(c->socket);
    }
    if (stalled.empty())
        return;
    std::string first;
    // The first name is taken before removal, because afterwards the client can no longer be
    // found.
    if (Client* c = FindClient(stalled.front()))
        first = c->name;
    for (QTcpSocket* socket : stalled)
        RemoveClient(socket);
    // Clients that stall together are one console line, however many.
    if (stalled.size() == 1)
        Report("TCP client " + first + " stopped reading; disconnected.");
    else
        Report(std::to_string(stalled.size()) + " TCP clients (" + first + " and " +
               std::to_string(stalled.size() - 1) + " more) stopped reading; disconnected.");
}

// ---- Sending -----------------------------------------------------------------

void NmeaOutput::Send(const std::string& sentence)
{
    // The sentence goes out unchanged; callers supply the CR LF.
    if (m_udp)
        SendUdp(sentence);
    for (size_t i = 0; i < m_clients.size(); ++i)
        SendTcp(*m_clients[i], sentence);
}

void NmeaOutput::ForwardGps(std::string_view line)
{
    const int64_t nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count();
    const GpsForwardFault fault = GpsSentenceFault(line);
    if (fault == GpsForwardFault::None)
        Send(ForwardableSentence(line));
    else
        m_gpsDropped.Dropped(fault, nowMs);
    // A due report is only produced when a GPS line arrives, so it appears with the first line
    // after the interval.
    const std::string report = m_gpsDropped.TakeReport(nowMs);
    if (!report.empty() && m_report)
        m_report(report);
}

void NmeaOutput::Send(const std::vector<std::string>& sentences)
{
    for (const std::string& s : sentences)
        Send(s);
    // A batch also checks for stalls, on top of the timer.
    if (!m_clients.empty())
        CheckStalls();
}
