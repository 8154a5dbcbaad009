#pragma once
// One client's messages waiting to be sent. Bounded: when full, the oldest
// ping goes first (a slow client sees fewer pings, never a stale picture),
// and only when no ping is waiting the oldest other message (a new ping is
// then given up instead). Plain
// data without Qt.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

struct QueuedFrame {
    std::shared_ptr<const std::string> bytes;  // shared by every client's queue
    bool binary = false;                       // a ping
};

class FrameQueue {
public:
    explicit FrameQueue(std::size_t capacity) : m_Capacity(capacity < 1 ? 1 : capacity) {}

    void Push(QueuedFrame frame);
    bool Empty() const { return m_Frames.empty(); }
    std::size_t Size() const { return m_Frames.size(); }
    // The oldest frame; the queue must not be empty.
    QueuedFrame Pop();
    // Frames given up so far because the queue was full.
    uint64_t Dropped() const { return m_Dropped; }

private:
    std::size_t m_Capacity;
    std::deque<QueuedFrame> m_Frames;
    uint64_t m_Dropped = 0;
};
