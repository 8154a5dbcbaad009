#pragma once
// The live view in a browser: a small HTTP server for the page, the status
// and the WebSocket "/ws", fed by the live session as one more listener.
// Read-only: what a client sends is dropped. Bounded: at most MaxClients
// WebSockets (the next is answered 503), a queue per client, a client that
// reads nothing for the stall time is closed.

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "webview/LiveState.h"
#include "webview/LiveView.h"
#include "webview/WebClient.h"
#include "webview/WebViewSettings.h"

class QTcpServer;
class QTcpSocket;
class QWebSocketServer;
struct RequestHead;

struct WebViewLimits {
    WebClientLimits client;
    int64_t stallMs = 30000;      // a client that reads nothing this long is closed
    int64_t requestMs = 10000;    // time for a request's head to arrive
    std::size_t headBytes = 8192; // the longest request head
};

class WebViewServer final : public QObject, public LiveViewListener {
    Q_OBJECT
public:
    explicit WebViewServer(const WebViewLimits& limits = {}, QObject* parent = nullptr);
    ~WebViewServer() override;

    // Listens as `settings` say (whatever their Enabled); false with one
    // console line in `problem` when the address cannot be listened on.
    bool Start(const WebViewSettings& settings, std::string& problem);
    void Stop();
    bool Listening() const;
    uint16_t Port() const;
    // The addresses to open in a browser, the token included: the bound
    // address, or every local IPv4 address when bound to all.
    std::vector<std::string> Addresses() const;
    int ClientCount() const;

    void OnPing(const LivePing& ping) override;
    void OnEventMark(const LiveMark& mark) override;
    void OnAlarm(const std::string& text) override;
    void OnRecording(bool recording, const std::string& logName) override;
    void OnFix(double latitude, double longitude) override;

    const LiveState& State() const { return m_State; }

signals:
    void ClientsChanged(int count);

private:
    struct PendingRequest;
    struct Upgrading;

    void AcceptConnections();
    void ReadRequest(QTcpSocket* socket);
    void Answer(QTcpSocket* socket, int status, const char* type, const std::string& body);
    void Serve(QTcpSocket* socket, const RequestHead& head);
    void Upgrade(QTcpSocket* socket, const RequestHead& head);
    void TakeWebSockets();
    void Broadcast(const std::vector<LiveMessage>& messages);
    void SendTo(WebClient& client, const std::vector<LiveMessage>& messages);
    void Watch();
    void DropFinished();
    int UpgradesUnderway();
    std::vector<std::string> OwnHosts(const QTcpSocket& socket) const;

    WebViewLimits m_Limits;
    WebViewSettings m_Settings;
    LiveState m_State;
    std::unique_ptr<QTcpServer> m_Tcp;
    std::unique_ptr<QWebSocketServer> m_WebSockets;
    std::vector<std::unique_ptr<WebClient>> m_Clients;
    std::vector<std::unique_ptr<PendingRequest>> m_Requests;
    std::vector<Upgrading> m_Upgrading;
    QTimer m_Watch;
    bool m_DropQueued = false;
};
