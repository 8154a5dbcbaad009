#pragma once
// Program-wide objects with static storage: the echogram store with the
// version of each of its rows, and the quit request counter.

#include <cstdint>

#include "intake/PingHistoryShape.h"

// Amplitudes in converter counts (0..1023 full scale), one row per ping.
extern int32_t PingHistory[kPingHistoryRows][kPingHistorySlots];

// Whoever writes PingHistory marks what it wrote: the echogram keeps each
// row's column between redraws and computes again only the marked rows.
void MarkPingRowWritten(int32_t row);
void MarkPingHistoryWritten();  // every row
// One number per row of PingHistory, changed by every mark of the row.
const uint64_t* PingRowVersions();

// 0: nobody is leaving; above 0: the operator is leaving the program, waiting
// loops stop. A counter: the close box adds 1 and the Exit it triggers adds 1.
extern int32_t g_QuitRequest;
