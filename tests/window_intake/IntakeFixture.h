#pragma once
// The started main window with the intake state reset before each case, and
// a way to hand it lines as the line assembly does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "intake/PingStore.h"
#include "support/IntakeReset.h"
#include "support/MainWindowFixture.h"

class IntakeTest : public ::testing::Test {
protected:
    CVessaDlg& dlg = StartedMainWindow();

    void SetUp() override
    {
        ResetIntakeState(dlg);
        // Connected: no pacing delays.
        dlg.Connection().SetConnected(1);
    }

    void TearDown() override { dlg.Connection().SetConnected(0); }

    // One line as the line assembly hands it over: bytes, LF included, a NUL
    // after them when there is room.
    void Feed(const std::string& line)
    {
        dlg.Intake().PutLine(line);
        dlg.ProcessLine();
    }

    void FeedAll(std::initializer_list<std::string> lines)
    {
        for (const std::string& line : lines)
            Feed(line + "\r\n");
    }

    static int32_t RowIndex(int32_t ping) { return ((ping % 1000) + 1000) % 1000; }
    int32_t* Row(int32_t ping) { return dlg.Pings().Rows()[RowIndex(ping)]; }
    std::vector<int32_t> Slots(int32_t ping, int from, int count)
    {
        return {Row(ping) + from, Row(ping) + from + count};
    }
    void FillRow(int32_t ping, int32_t value)
    {
        std::fill(Row(ping), Row(ping) + kPingHistorySlots, value);
        dlg.Pings().MarkRowWritten(RowIndex(ping));
    }
};
