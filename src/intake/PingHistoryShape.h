#pragma once
// The shape of the echogram store: rows, slots per row, and the rows live and
// played pings use. Constants only, so rules can use them without the store.

inline constexpr int kPingHistoryRows = 2000;
inline constexpr int kPingHistorySlots = 15000;
// Live and played pings use rows 0..999: the ping with counter n sits in row
// n % kPingRowsInUse.
inline constexpr int kPingRowsInUse = 1000;
