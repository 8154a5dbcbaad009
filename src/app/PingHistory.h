#pragma once
// Program-wide objects with static storage: the echogram store and the quit
// request counter.

#include <cstdint>

#include "intake/PingHistoryShape.h"

// Amplitudes in converter counts (0..1023 full scale), one row per ping.
extern int32_t PingHistory[kPingHistoryRows][kPingHistorySlots];

// 0: nobody is leaving; above 0: the operator is leaving the program, waiting
// loops stop. A counter: the close box adds 1 and the Exit it triggers adds 1.
extern int32_t g_QuitRequest;
