#pragma once
// At most one data-arrived notification waiting per channel. The writer
// raises the latch after publishing what it stored and posts only when it was
// down; the reader lowers it before it reads the ring. Bytes stored after the
// reader lowered it raise it again and bring a new notification, so every
// stored byte is either seen by the read that follows the lowering or
// announced by a fresh notification.
//
// Both sides change the flag with a read-modify-write. When the writer finds
// the latch raised, the reader's later lowering reads the writer's value
// (acquire against the writer's release), so the ring head the writer
// published before raising is visible to the reader's following read.

#include <atomic>

class NotifyLatch {
public:
    // Writer, after publishing stored bytes: true when the caller must post
    // a notification (none was waiting).
    bool Raise() { return !m_Raised.exchange(true, std::memory_order_acq_rel); }
    // Reader, before it reads the ring.
    void Lower() { m_Raised.exchange(false, std::memory_order_acq_rel); }
    // No notification waits: a fresh writer starts here (one that never
    // reached the reader must not silence its successor).
    void Reset() { m_Raised.store(false, std::memory_order_release); }
    bool Raised() const { return m_Raised.load(std::memory_order_acquire); }

private:
    std::atomic<bool> m_Raised{false};
};
