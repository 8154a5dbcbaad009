#pragma once
// A serial channel: one port, its watch thread and its receive ring.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "serial/ReceiveRing.h"
#include "serial/WatchThread.h"

#include "serial/ChannelOwner.h"

class CCommPort {
public:
    CCommPort() = default;
    CCommPort(const CCommPort&) = delete;
    CCommPort& operator=(const CCommPort&) = delete;
    // Ends a watch thread still running at program end; the port itself is
    // left to the system.
    ~CCommPort();

    // Opens COM port `portNumber` at `baudRate` bits per second and starts the
    // watch thread: 1. On failure shows the reason (message box, and a console
    // line naming the cause) and returns 0, leaving the channel closed.
    int Open(ChannelOwner* owner, int portNumber, int baudRate);
    // Stops the watch thread and closes the port as soon as the thread has
    // ended; returns at once when the channel was not running.
    void Close();
    // Writes one byte, waiting at most 1000 ms for room. 0 when the port is
    // not open, else 1 whether or not the byte went out.
    int WriteByte(unsigned char byte);

    // Empties the ring (both indices 0, storage zeroed when asked), safe
    // against the watch thread.
    void ResetQueue(bool zeroStorage);
    // Empties the ring like ResetQueue(true), safe against the watch thread;
    // the count of bytes it held, and whether the newest of them was a LF.
    int32_t DiscardAllQueued(bool& endedAtLineEnd);
    // Bytes waiting in the ring.
    int32_t QueueUsed() const;
    // Reader side: called before the ring is read for a data-arrived
    // notification. The watch thread posts no further notification while one
    // waits unacknowledged; bytes stored after this call bring a new one.
    void AcknowledgeDataArrived() { m_Watch.AcknowledgeDataArrived(); }
    // Reader side (UI thread): takes the oldest byte; false when empty.
    bool TakeByte(unsigned char& byte);
    // Reader side: the oldest waiting bytes that lie in one piece, and their
    // count (0 when empty); DiscardQueued(n) takes the first n of them.
    int32_t PeekSpan(const unsigned char*& data) const
    {
        return RingPeekSpan(m_QueueRead, m_nQueueHead, m_nQueueTail, data);
    }
    // Reader side: the bytes the watch thread had to drop (the ring was
    // full) since the last call. Until this call nothing after the first
    // dropped chunk enters the ring, so the hole is after every byte waiting
    // when it began.
    int64_t TakeDroppedBytes() { return m_nDropped.exchange(0, std::memory_order_acq_rel); }
    // Reader side: drops up to `count` of the oldest bytes.
    void DiscardQueued(int32_t count);
    // Reader side: copies up to `max` of the oldest bytes into `out` and
    // leaves them waiting; the number copied.
    int32_t CopyQueued(char* out, int32_t max) const;
    // Reader side: drops all but the newest `count` waiting bytes.
    void KeepNewest(int32_t count);
    // Writer side for a channel whose watch thread is not running (tests and
    // tools feed a ring this way): stores the bytes whole, or drops them all
    // and returns false when they do not fit.
    bool StoreChunk(const unsigned char* bytes, int32_t count);

    // The device path of a port number: the settings file's section "Ports",
    // key "COMn", else the default table (COM1-8 /dev/ttyUSB0-7, COM9-16
    // /dev/ttyACM0-7, COM17-32 /dev/ttyS0-15).
    static std::string DevicePathForPort(int portNumber);
    bool IsRunning() const { return m_bRunning.load(std::memory_order_acquire) != 0; }
    // Whether a port descriptor is held (running, or adopted for writing).
    bool IsOpen() const { return m_hComm >= 0; }
    int Descriptor() const { return m_hComm; }
    const std::string& PortName() const { return m_sPortName; }
    uint16_t PortId() const { return m_nPortId; }
    void SetPortId(uint16_t id) { m_nPortId = id; }
    ChannelOwner* Owner() const { return m_pOwner; }
    // Closes the channel when `owner` opened it and forgets
    // the owner, so nothing is reported to a window that is going away.
    void ReleaseOwner(const ChannelOwner* owner);
    // Writes go to `fd` (an open descriptor the caller keeps) without a watch
    // thread; -1 detaches it again. Tests and tools send commands this way.
    void AdoptDescriptor(int fd) { m_hComm = fd; }

private:
    ChannelOwner* m_pOwner = nullptr;
    int m_hComm = -1;
    std::string m_sPortName;
    std::atomic<int32_t> m_bRunning{0};
    uint16_t m_nPortId = 0;
    unsigned char m_QueueRead[kQueueSize] = {};
    std::atomic<int32_t> m_nQueueHead{0};
    std::atomic<int32_t> m_nQueueTail{0};
    std::atomic<int64_t> m_nDropped{0};

    // Hands the watch thread's reports to the owner's UI thread.
    class Reporter : public WatchEvents {
    public:
        void Configure(ChannelOwner* owner, uint16_t portId, const std::string& portName);
        void DataArrived() override;
        void Overflow() override;
        void PortLost(int error) override;
        void StartFailed() override;

    private:
        ChannelOwner* m_Owner = nullptr;
        uint16_t m_PortId = 0;
        std::string m_PortName;
    };

    void CloseChannel();
    void ShowMessage(const std::string& text);
    void Console(const std::string& text);

    // Held by the watch thread around each chunk copy and by every reset.
    std::mutex m_QueueLock;
    Reporter m_Reporter;
    WatchThread m_Watch;
};
