#pragma once
// One browser's WebSocket: its bounded queue of messages and the watch on
// its reading. Messages leave the queue only while the socket holds less
// than a high-water mark unsent, so a slow reader backs up into the queue,
// which gives up its oldest pings. Whatever the client sends is read and
// dropped.

#include <QObject>

#include <cstdint>
#include <memory>

#include "webview/FrameQueue.h"

class QWebSocket;

struct WebClientLimits {
    std::size_t queueFrames = 64;        // messages waiting per client
    int64_t highWaterBytes = 256 * 1024;  // unsent bytes in the socket before queueing
    int64_t incomingBytes = 4096;        // a longer client message closes the client
};

class WebClient : public QObject {
    Q_OBJECT
public:
    WebClient(std::unique_ptr<QWebSocket> socket, const WebClientLimits& limits);
    ~WebClient() override;

    void Send(const QueuedFrame& frame, int64_t nowMs);
    // True when bytes have waited to be sent and none were taken for `ms`.
    bool Stalled(int64_t nowMs, int64_t ms) const;
    void Close();
    bool Connected() const;
    uint64_t Dropped() const { return m_Queue.Dropped(); }
    QWebSocket& Socket() const { return *m_Socket; }

signals:
    void Finished();

private:
    bool Waiting() const;
    void Pump();

    std::unique_ptr<QWebSocket> m_Socket;
    WebClientLimits m_Limits;
    FrameQueue m_Queue;
    int64_t m_LastProgressMs = 0;
};
