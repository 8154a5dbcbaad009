/*
 * Defines the echogram store and a version per row; every mark takes the next number from one
 * shared counter, so marked rows get a new version.
 */
#include "app/PingHistory.h"

#include <algorithm>

int32_t PingHistory[kPingHistoryRows][kPingHistorySlots];

namespace {

uint64_t g_LastVersion = 0;
uint64_t g_RowVersions[kPingHistoryRows] = {};

}  // namespace

void MarkPingRowWritten(int32_t row)
{
    if (row >= 0 && row < kPingHistoryRows)
        g_RowVersions[row] = ++g_LastVersion;
}

void MarkPingHistoryWritten()
{
    std::fill(std::begin(g_RowVersions), std::end(g_RowVersions), ++g_LastVersion);
}

const uint64_t* PingRowVersions()
{
    return g_RowVersions;
}
int32_t g_QuitRequest = 0;
