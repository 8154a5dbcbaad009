// A row's clear touches only the part its marks say may be written, so what
// a writer leaves outside its marks survives the clear: every way of marking
// must cover what was written.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "intake/PingStore.h"

namespace {

bool RowIsZero(const PingStore& store, int32_t row)
{
    // Every one of kPingHistorySlots values is checked, not only the span that the marks cover.
    const int32_t* values = store.Rows()[row];
    return std::all_of(values, values + kPingHistorySlots, [](int32_t v) { return v == 0; });
}

void WriteSlots(PingStore& store, int32_t row, int32_t from, int32_t to, int32_t value)
{
    // The slots are written directly through Rows() with no mark, so each case must mark for
    // itself what it wrote.
    std::fill(store.Rows()[row] + from, store.Rows()[row] + to, value);
}

}  // namespace

TEST(PingStore, ClearLeavesNothingOfWhatTheMarksCover)
{
    constexpr int32_t kRow = 7;
    const struct {
        const char* name;
        std::function<void(PingStore&)> write;
    } cases[] = {
        {"whole row marked",
         [](PingStore& s) {
             WriteSlots(s, kRow, 0, kPingHistorySlots, 5);
             s.MarkRowWritten(kRow);
         }},
        {"first slots marked",
         [](PingStore& s) {
             WriteSlots(s, kRow, 0, 2666, 5);
             s.MarkRowWritten(kRow, 2666);
         }},
        {"a ping's marks as it grows",
         [](PingStore& s) {
             // The mark grows one slot at a time up to 3000, as a ping's samples would arrive.
             for (int32_t n = 1; n <= 3000; ++n) {
                 s.Rows()[kRow][n - 1] = n;
                 s.MarkRowWritten(kRow, n);
             }
         }},
        {"a shorter mark after a longer one",
         [](PingStore& s) {
             WriteSlots(s, kRow, 0, 900, 5);
             s.MarkRowWritten(kRow, 900);
             // The later mark of 10 must not shrink the span: all 900 written slots must still be
             // cleared.
             s.MarkRowWritten(kRow, 10);
         }},
        {"a mark past the row's end",
         [](PingStore& s) {
             WriteSlots(s, kRow, 0, kPingHistorySlots, 5);
             // The mark's count runs 40 past the row's end, and the whole row must still clear.
             s.MarkRowWritten(kRow, kPingHistorySlots + 40);
         }},
        {"every row marked",
         [](PingStore& s) {
             // Every 97th row is written, plus the last three slots of row 7. MarkAllWritten alone
             // must cover all of them.
             for (int32_t r = 0; r < kPingHistoryRows; r += 97)
                 WriteSlots(s, r, 0, kPingHistorySlots, r + 1);
             WriteSlots(s, kRow, kPingHistorySlots - 3, kPingHistorySlots, 9);
             s.MarkAllWritten();
         }},
        {"written again after a clear",
         [](PingStore& s) {
             // After a clear, the marks start again, and the 4000 slots written next must be
             // covered by the new mark.
             WriteSlots(s, kRow, 0, 5000, 5);
             s.MarkRowWritten(kRow, 5000);
             s.ClearRow(kRow);
             WriteSlots(s, kRow, 0, 4000, 6);
             s.MarkRowWritten(kRow, 4000);
         }},
    };
    for (const auto& c : cases) {
        auto store = std::make_unique<PingStore>();
        c.write(*store);
        // The row's version is read before the clear. The clear must raise it so that a reader can
        // see the row changed.
        const uint64_t before = store->RowVersions()[kRow];
        store->ClearRow(kRow);
        EXPECT_TRUE(RowIsZero(*store, kRow)) << c.name;
        EXPECT_GT(store->RowVersions()[kRow], before) << c.name << ": the cleared row is not marked";

        // ClearAllRows must then zero the sampled rows, whatever the case wrote to them.
        store->ClearAllRows();
        for (int32_t r = 0; r < kPingHistoryRows; r += 97)
            EXPECT_TRUE(RowIsZero(*store, r)) << c.name << ", row " << r;
    }
}

TEST(PingStore, MarksAndClearsOutsideTheStoreChangeNothing)
{
    auto store = std::make_unique<PingStore>();
    WriteSlots(*store, 0, 0, 10, 3);
    store->MarkRowWritten(0, 10);
    const uint64_t version = store->RowVersions()[0];
    // Rows -1, kPingHistoryRows and beyond must be ignored by every mark and clear, so row 0's
    // version and data are unchanged.
    for (const int32_t row : {-1, kPingHistoryRows, kPingHistoryRows + 5}) {
        store->MarkRowWritten(row);
        store->MarkRowWritten(row, 3);
        store->ClearRow(row);
    }
    EXPECT_EQ(store->RowVersions()[0], version);
    EXPECT_EQ(store->Rows()[0][9], 3);
}
