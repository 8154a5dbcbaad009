// The coalesced data-arrived notification between a writer storing into a
// ring and a reader on another thread: however the two interleave, once the
// writer has stopped and no notification waits, the reader has taken every
// byte, in order.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "serial/NotifyLatch.h"
#include "serial/ReceiveRing.h"

namespace {

TEST(NotifyLatch, EveryStoredByteIsReadAfterTheLastNotification)
{
    std::vector<unsigned char> storage(kQueueSize);
    std::atomic<int32_t> head{0}, tail{0};
    NotifyLatch latch;
    // Notifications posted by the writer and handled by the reader: the
    // stand-in for the event queue.
    std::atomic<int> posted{0};
    // The writer sends bursts; after each it waits until the reader, with
    // no notification left, has seen the line fall quiet.
    std::atomic<int> burstsSent{0}, burstsSeen{0};
    std::atomic<bool> failed{false};

    constexpr int kBursts = 5000;
    constexpr int kChunksPerBurst = 2;
    std::thread writer([&] {
        unsigned char chunk[64];
        uint32_t next = 0;
        for (int b = 0; b < kBursts && !failed.load(); ++b) {
            for (int c = 0; c < kChunksPerBurst; ++c) {
                const int32_t n = 1 + (b * kChunksPerBurst + c) % 61;
                for (int32_t i = 0; i < n; ++i)
                    chunk[i] = static_cast<unsigned char>(next++ * 7 % 251);
                while (!RingStoreChunk(storage.data(), head, tail, chunk, n))
                    std::this_thread::yield();
                if (latch.Raise())
                    posted.fetch_add(1, std::memory_order_relaxed);
            }
            burstsSent.store(b + 1, std::memory_order_release);
            while (burstsSeen.load(std::memory_order_acquire) <= b && !failed.load())
                std::this_thread::yield();
        }
    });

    std::vector<unsigned char> taken;
    size_t sentBytes = 0;
    int handled = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (burstsSeen.load() < kBursts && std::chrono::steady_clock::now() < deadline) {
        const int sent = burstsSent.load(std::memory_order_acquire);
        if (posted.load(std::memory_order_relaxed) == handled) {
            if (sent > burstsSeen.load()) {
                // The burst is over and nothing is announced: all of it must
                // have been read.
                for (int b = burstsSeen.load(); b < sent; ++b)
                    for (int c = 0; c < kChunksPerBurst; ++c)
                        sentBytes += static_cast<size_t>(1 + (b * kChunksPerBurst + c) % 61);
                if (taken.size() != sentBytes) {
                    failed = true;
                    break;
                }
                burstsSeen.store(sent, std::memory_order_release);
            }
            std::this_thread::yield();
            continue;
        }
        ++handled;
        // The reader's order: lower the latch, then read. The writer gets the
        // chance to store in between, as it would while a busy reader is late.
        latch.Lower();
        std::this_thread::yield();
        unsigned char byte = 0;
        while (RingTakeByte(storage.data(), head, tail, byte))
            taken.push_back(byte);
    }
    failed = true;  // releases a writer still waiting
    writer.join();

    ASSERT_EQ(taken.size(), sentBytes) << "bytes were stored without a notification to read them";
    ASSERT_EQ(burstsSeen.load(), kBursts);
    for (size_t i = 0; i < taken.size(); ++i)
        ASSERT_EQ(taken[i], static_cast<unsigned char>(static_cast<uint32_t>(i) * 7 % 251))
            << "at byte " << i;
    EXPECT_LE(handled, kBursts * kChunksPerBurst);
}

}  // namespace
