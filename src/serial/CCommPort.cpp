/*
 * Runs one serial channel: the device path of a COM number is opened, configured and handed to a
 * watch thread that fills a receive ring the UI thread drains. Open creates the watch's wake-up
 * first, then opens, purges, sets raw mode and speed, raises the modem lines, sets the running
 * flag and starts the thread with references to the ring, its indices, lock and drop count.
 * CloseChannel undoes this in reverse: flag down, wake, join, then close the descriptor and
 * release the wake-up. The watch thread stores at the head under m_QueueLock; reader methods move
 * only the tail. Reporter forwards thread events to the owner's event target through posted events
 * or queued calls.
 */
#include "serial/CCommPort.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QSettings>

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/DataArrivedEvent.h"
#include "platform/TerminalText.h"
#include "serial/DevicePath.h"
#include "serial/SerialDevice.h"
#include "serial/SerialMessages.h"
#include "platform/UserSettings.h"

namespace {
constexpr int kWriteWaitMs = 1000;
}  // namespace

CCommPort::~CCommPort()
{
    // The watch thread member is joined after this body; let it leave its loop.
    m_bRunning.store(0, std::memory_order_release);
}

std::string CCommPort::DevicePathForPort(int portNumber)
{
    QSettings settings = UserSettings();
    // The setting is trimmed; QFile::encodeName gives the file-system bytes of the mapped path.
    const QString mapped =
        settings.value(QStringLiteral("Ports/COM%1").arg(portNumber)).toString().trimmed();
    if (!mapped.isEmpty()) {
        const QByteArray bytes = QFile::encodeName(mapped);
        std::string path(bytes.constData(), static_cast<size_t>(bytes.size()));
        // An entry that cannot be used was reported at start-up.
        if (PortMapProblem("COM" + std::to_string(portNumber), path).empty())
            return path;
    }
    // An empty or rejected mapping falls back to the default table.
    return DefaultDevicePathForPort(portNumber);
}

int CCommPort::Open(ChannelOwner* owner, int portNumber, int baudRate)
{
    // Opening a running channel again would orphan its thread and port.
    if (IsRunning())
        Close();

    m_pOwner = owner;
    m_nPortId = static_cast<uint16_t>(portNumber);
    m_sPortName = DevicePathForPort(portNumber);
    // The flag stays 0 until the descriptor is ready; the thread runs only while it reads 1.
    m_bRunning.store(0, std::memory_order_release);

    // From here every failure path releases the wake-up before returning.
    if (!m_Watch.CreateWake()) {
        ShowMessage(kReadEventMessage);
        return 0;
    }

    int error = 0;
    const int fd = OpenSerialDevice(m_sPortName, error);
    if (fd < 0) {
        // An empty path has no errno to report, so it gets the no-device line instead.
        const std::string line = m_sPortName.empty() ? NoDeviceConsoleLine(portNumber)
                                                     : OpenFailureConsoleLine(TerminalText(m_sPortName), error);
        ShowMessage(OpenFailureMessage(portNumber, line));
        Console(line);
        m_Watch.ReleaseWake();
        return 0;
    }
    m_hComm = fd;

    PurgeSerialDevice(fd);
    ConfigureRawLine(fd, baudRate);
    // An unsupported rate only warns; the channel still opens.
    if (!SpeedForBaud(baudRate))
        Console(UnsupportedSpeedConsoleLine(baudRate, TerminalText(m_sPortName)));
    RaiseModemLines(fd);

    m_Reporter.Configure(owner, m_nPortId, m_sPortName);
    m_bRunning.store(1, std::memory_order_release);
    if (!m_Watch.Start(fd, RingRefs{m_QueueRead, &m_nQueueHead, &m_nQueueTail, &m_QueueLock, &m_nDropped},
                       m_bRunning, m_Reporter)) {
        // The running flag is already 1, so Close does the full teardown rather than returning at
        // once.
        Close();
        return 0;
    }
    return 1;
}

void CCommPort::Close()
{
    CloseChannel();
}

void CCommPort::CloseChannel()
{
    // A channel that is not running is left alone, including a descriptor given through
    // AdoptDescriptor.
    if (!IsRunning())
        return;
    if (m_hComm >= 0)
        PurgeSerialDevice(m_hComm);
    ResetQueue(true);
    m_bRunning.store(0, std::memory_order_release);
    if (m_hComm >= 0)
        DropDtr(m_hComm);

    // Wake the thread out of its wait; it sees m_bRunning at 0 and ends.
    // The close waits only for that: a fixed pause of 4 s per port would
    // freeze the window without feedback while nothing is left to wait for.
    m_Watch.Wake();
    m_Watch.Join();

    // The thread may have stored bytes between the first reset and its exit, so the ring is
    // emptied again once it has ended, and again after the last purge.
    ResetQueue(true);
    if (m_hComm >= 0) {
        PurgeSerialDevice(m_hComm);
        ResetQueue(true);
        ::close(m_hComm);
    }
    // -1 marks the channel closed for IsOpen and WriteByte.
    m_hComm = -1;
    // The thread has ended, so its wake-up descriptor can go.
    m_Watch.ReleaseWake();
}

int CCommPort::WriteByte(unsigned char byte)
{
    if (m_hComm < 0)
        return 0;
    // The second is counted once for the whole byte: if 400 ms pass waiting, the next poll gets
    // 600.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWriteWaitMs);
    for (;;) {
        const ssize_t n = ::write(m_hComm, &byte, 1);
        if (n == 1)
            break;
        // An interrupted write is retried at once without waiting.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            break;  // other write errors are ignored
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0)
            break;
        pollfd pfd{m_hComm, POLLOUT, 0};
        // A poll timeout or error, or an error or hang-up on the port, ends the wait and the byte
        // is given up.
        if (::poll(&pfd, 1, static_cast<int>(left)) <= 0 || (pfd.revents & (POLLERR | POLLHUP)))
            break;
    }
    return 1;
}

int32_t CCommPort::DiscardAllQueued(bool& endedAtLineEnd)
{
    std::lock_guard<std::mutex> guard(m_QueueLock);
    const int32_t head = m_nQueueHead.load(std::memory_order_acquire);
    const int32_t used = RingUsed(head, m_nQueueTail.load(std::memory_order_acquire));
    // The newest byte lies just before the head; with head 0 that is the last slot, kQueueSize -
    // 1.
    endedAtLineEnd = used > 0 && m_QueueRead[(head + kQueueSize - 1) % kQueueSize] == '\n';
    m_nQueueHead.store(0, std::memory_order_release);
    m_nQueueTail.store(0, std::memory_order_release);
    std::memset(m_QueueRead, 0, sizeof m_QueueRead);
    return used;
}

void CCommPort::ResetQueue(bool zeroStorage)
{
    std::lock_guard<std::mutex> guard(m_QueueLock);
    m_nQueueHead.store(0, std::memory_order_release);
    m_nQueueTail.store(0, std::memory_order_release);
    // An empty ring has no hole left in it.
    m_nDropped.store(0, std::memory_order_release);
    if (zeroStorage)
        std::memset(m_QueueRead, 0, sizeof m_QueueRead);
}

int32_t CCommPort::QueueUsed() const
{
    return RingUsed(m_nQueueHead.load(std::memory_order_acquire),
                    m_nQueueTail.load(std::memory_order_acquire));
}

bool CCommPort::TakeByte(unsigned char& byte)
{
    return RingTakeByte(m_QueueRead, m_nQueueHead, m_nQueueTail, byte);
}

void CCommPort::DiscardQueued(int32_t count)
{
    // Clamping makes KeepNewest harmless: with 10 waiting, KeepNewest(4) drops 6, KeepNewest(12)
    // asks for -2 and nothing changes.
    const int32_t used = QueueUsed();
    if (count > used)
        count = used;
    if (count <= 0)
        return;
    // Only the reader moves the tail, so its own relaxed load is current.
    const int32_t tail = m_nQueueTail.load(std::memory_order_relaxed);
    m_nQueueTail.store(RingAdvance(tail, count), std::memory_order_release);
}

int32_t CCommPort::CopyQueued(char* out, int32_t max) const
{
    const int32_t tail = m_nQueueTail.load(std::memory_order_relaxed);
    const int32_t used = QueueUsed();
    const int32_t count = used < max ? used : max;
    // The copy wraps in two parts: with the tail 3 slots from the end and 5 bytes waiting, 3 come
    // from the end and 2 from the start.
    const int32_t first = count < kQueueSize - tail ? count : kQueueSize - tail;
    std::memcpy(out, m_QueueRead + tail, static_cast<size_t>(first));
    std::memcpy(out + first, m_QueueRead, static_cast<size_t>(count - first));
    return count;
}

void CCommPort::KeepNewest(int32_t count)
{
    DiscardQueued(QueueUsed() - count);
}

void CCommPort::ReleaseOwner(const ChannelOwner* owner)
{
    // A release by any other owner is ignored.
    if (m_pOwner != owner)
        return;
    CloseChannel();
    // With no owner, ShowMessage, Console and the Reporter's queued calls are not reached for this
    // channel.
    m_pOwner = nullptr;
}

bool CCommPort::StoreChunk(const unsigned char* bytes, int32_t count)
{
    // The same lock the watch thread holds, so a test feed cannot interleave with its stores.
    std::lock_guard<std::mutex> guard(m_QueueLock);
    return RingStoreChunk(m_QueueRead, m_nQueueHead, m_nQueueTail, bytes, count);
}

void CCommPort::ShowMessage(const std::string& text)
{
    if (m_pOwner)
        m_pOwner->ChannelMessage(kSerialMessageTitle, text);
}

void CCommPort::Console(const std::string& text)
{
    if (m_pOwner)
        m_pOwner->ChannelConsoleLine(text);
}

// ---- watch thread reports, handed to the UI thread -------------------------

void CCommPort::Reporter::Configure(ChannelOwner* owner, uint16_t portId,
                                    const std::string& portName)
{
    m_Owner = owner;
    m_PortId = portId;
    m_PortName = portName;
}

void CCommPort::Reporter::DataArrived()
{
    // The event carries only the port id; the owner reads the ring itself on its own thread.
    if (m_Owner)
        QCoreApplication::postEvent(m_Owner->ChannelEventTarget(), new DataArrivedEvent(m_PortId));
}

void CCommPort::Reporter::Overflow()
{
    if (!m_Owner)
        return;
    ChannelOwner* owner = m_Owner;
    // The queued call runs the lambda on the target's thread; the owner pointer is captured by
    // value.
    QMetaObject::invokeMethod(
        owner->ChannelEventTarget(),
        [owner] { owner->ChannelMessage(kSerialMessageTitle, kOverflowMessage); },
        Qt::QueuedConnection);
}

void CCommPort::Reporter::PortLost(int /*error*/)
{
    if (!m_Owner)
        return;
    ChannelOwner* owner = m_Owner;
    // The line is built and escaped on the watch thread, and the lambda takes a copy of it.
    const std::string line = PortLostConsoleLine(TerminalText(m_PortName));
    QMetaObject::invokeMethod(owner->ChannelEventTarget(),
                              [owner, line] { owner->ChannelConsoleLine(line); },
                              Qt::QueuedConnection);
}

void CCommPort::Reporter::StartFailed()
{
    if (!m_Owner)
        return;
    ChannelOwner* owner = m_Owner;
    const std::string text = kWatchThreadMessage + m_PortName;
    QMetaObject::invokeMethod(
        owner->ChannelEventTarget(),
        [owner, text] { owner->ChannelMessage(kSerialMessageTitle, text); },
        Qt::QueuedConnection);
}
