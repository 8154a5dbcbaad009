/*
 * Sends one browser's WebSocket messages without letting a slow reader grow memory. Send queues a
 * shared frame, and Pump moves frames into the socket until its write buffer reaches the
 * high-water mark. Each bytesWritten refreshes the progress time and pumps again. Stalled reports
 * a client whose waiting data has made no progress for a given time.
 */
#include "webview/WebClient.h"

#include <QWebSocket>

#include "platform/SteadyClock.h"

WebClient::WebClient(std::unique_ptr<QWebSocket> socket, const WebClientLimits& limits)
    : m_Socket(std::move(socket)), m_Limits(limits), m_Queue(limits.queueFrames)
{
    // The unique_ptr owns the socket, so no Qt parent may delete it as well.
    m_Socket->setParent(nullptr);
    m_Socket->setMaxAllowedIncomingMessageSize(static_cast<quint64>(m_Limits.incomingBytes));
    m_Socket->setMaxAllowedIncomingFrameSize(static_cast<quint64>(m_Limits.incomingBytes));
    m_Socket->setReadBufferSize(m_Limits.incomingBytes);
    m_LastProgressMs = SteadyMilliseconds();
    connect(m_Socket.get(), &QWebSocket::bytesWritten, this, [this](qint64) {
        m_LastProgressMs = SteadyMilliseconds();
        Pump();
    });
    connect(m_Socket.get(), &QWebSocket::disconnected, this, &WebClient::Finished);
}

WebClient::~WebClient()
{
    // Cutting the connections first keeps the disconnected signal that abort may emit from
    // reaching this object while it is destroyed.
    m_Socket->disconnect(this);
    m_Socket->abort();
}

bool WebClient::Waiting() const
{
    return !m_Queue.Empty() || m_Socket->bytesToWrite() > 0;
}

void WebClient::Send(const QueuedFrame& frame, int64_t nowMs)
{
    if (!Connected())
        return;
    // The watch on reading starts when something begins to wait.
    if (!Waiting())
        m_LastProgressMs = nowMs;
    m_Queue.Push(frame);
    Pump();
}

void WebClient::Pump()
{
    // Stopping at the high-water mark leaves the backlog in the FrameQueue, where its bound and
    // ping dropping apply.
    while (!m_Queue.Empty() && Connected() && m_Socket->bytesToWrite() < m_Limits.highWaterBytes) {
        const QueuedFrame frame = m_Queue.Pop();
        const QByteArray bytes = QByteArray::fromRawData(frame.bytes->data(),
                                                         static_cast<qsizetype>(frame.bytes->size()));
        if (frame.binary)
            m_Socket->sendBinaryMessage(bytes);
        else
            m_Socket->sendTextMessage(QString::fromUtf8(bytes));
    }
}

bool WebClient::Stalled(int64_t nowMs, int64_t ms) const
{
    return Waiting() && nowMs - m_LastProgressMs >= ms;
}

void WebClient::Close()
{
    m_Socket->abort();
}

bool WebClient::Connected() const
{
    return m_Socket->state() == QAbstractSocket::ConnectedState;
}
