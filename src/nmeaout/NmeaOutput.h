#pragma once
// Sends NMEA sentences to chart plotters: one UDP datagram per sentence to a
// host:port (unicast or broadcast), and a TCP server that any number of
// clients may connect to. Nothing here blocks: a TCP client that does not
// keep up has its oldest sentences dropped beyond a bounded buffer and is
// disconnected when it stops reading altogether; every failure is reported
// once through the reporter, never once per sentence.

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "nmeaout/GpsForwarding.h"
#include "nmeaout/NmeaOutSettings.h"
#include "nmeaout/SentenceQueue.h"

class QHostInfo;
class QTcpServer;
class QTcpSocket;
class QUdpSocket;

class NmeaOutput : public QObject {
    Q_OBJECT
public:
    // Sentences held per TCP client beyond what its socket has taken.
    static constexpr size_t kClientBufferBytes = 64 * 1024;

    // `report` receives console lines (ending in CR LF).
    explicit NmeaOutput(std::function<void(const std::string&)> report,
                        QObject* parent = nullptr);
    ~NmeaOutput() override;

    // Opens what `settings` asks for and closes the rest; an unchanged UDP
    // target or TCP port keeps its socket (and the connected clients).
    void Configure(const NmeaOutSettings& settings);
    const NmeaOutSettings& Settings() const { return m_settings; }

    // Sends each sentence (complete, with CR LF) to every open output.
    void Send(const std::vector<std::string>& sentences);
    void Send(const std::string& sentence);
    // A line from the GPS receiver, forwarded when it is a whole, valid
    // sentence; what is dropped is counted on the console once a minute.
    void ForwardGps(std::string_view line);

    // A client that has taken nothing for this long while data waited for
    // it is disconnected.
    void SetStallTimeout(std::chrono::milliseconds timeout);

    // State for tests and the dialog.
    bool UdpReady() const;
    int UdpDescriptor() const;
    uint16_t TcpListenPort() const;
    int ClientCount() const { return static_cast<int>(m_clients.size()); }
    // The most bytes ever queued for one client.
    size_t MostQueuedBytes() const { return m_mostQueued; }

private:
    struct Client {
        QPointer<QTcpSocket> socket;
        SentenceQueue queue{kClientBufferBytes};
        std::chrono::steady_clock::time_point lastProgress;
        std::string name;
    };

    void OpenUdp();
    void CloseUdp();
    void BindUdp(const QHostAddress& address);
    void OnHostLookedUp(const QHostInfo& info);
    void SendUdp(const std::string& sentence);
    void OpenTcp();
    void CloseTcp();
    void OnNewConnection();
    void SendTcp(Client& client, const std::string& sentence);
    void Flush(Client& client);
    void CheckStalls();
    void RemoveClient(QTcpSocket* socket);
    Client* FindClient(QTcpSocket* socket);
    void Report(const std::string& text) const;

    std::function<void(const std::string&)> m_report;
    NmeaOutSettings m_settings;

    std::unique_ptr<QUdpSocket> m_udp;
    QHostAddress m_udpAddress;
    uint16_t m_udpPort = 0;
    int m_lookupId = -1;
    bool m_udpFailing = false;

    std::unique_ptr<QTcpServer> m_server;
    std::vector<std::unique_ptr<Client>> m_clients;
    QTimer m_stallTimer;
    std::chrono::milliseconds m_stallTimeout{10000};
    size_t m_mostQueued = 0;
    GpsForwardCount m_gpsDropped;
};
