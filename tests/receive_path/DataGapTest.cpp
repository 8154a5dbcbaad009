// A gap in the instrument's stream while a ping arrives (the backlog guard
// empties the ring in the middle of a sample line): the data log records
// the gap between the lines around it, the ping under way is never
// completed, what is left of a ping whose start went into the gap is no
// ping, and the next ping goes through whole.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "intake/DataGap.h"
#include "support/MainWindowFixture.h"
#include "support/TextLines.h"

namespace {

std::string Ping(int deviceId, int samples)
{
    std::string text = "#DeviceID " + std::to_string(deviceId) +
                       "\r\n#Range,m 10.0\r\n#NSamples " + std::to_string(samples) +
                       "\r\n##DataStart\r\n";
    for (int s = 0; s < samples; ++s)
        text += std::to_string(100 + s % 50) + "\r\n";
    return text + "##DataEnd\r\n";
}

class DataGap : public ::testing::Test {
protected:
    void SetUp() override
    {
        dlg.Link().Device().ResetQueue(true);
        dlg.Intake().ResetStream();
        dlg.Intake().ClearLine();
        dlg.Connection().SetGpsPort(0);
        dlg.Intake().Params() = {};
        dlg.Connection().SetConnected(1);
        logPath = std::string(std::getenv("HOME")) + "/gap.log";
        dlg.Log().SetLogPath(logPath);
        ASSERT_EQ(dlg.Log().Open(), 0);
        dlg.Log().SetActive(true);
    }
    void TearDown() override
    {
        dlg.Log().Close();
        dlg.Connection().SetConnected(0);
        dlg.Intake().Gap() = {};
        dlg.Link().Device().ResetQueue(true);
        ::unlink(logPath.c_str());
    }

    void Deliver(const std::string& bytes)
    {
        ASSERT_TRUE(dlg.Link().Device().StoreChunk(
            reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int32_t>(bytes.size())));
        for (int guard = 0; guard < 100000 && dlg.Link().Device().QueueUsed() > 0; ++guard)
            dlg.OnDataArrived(0);
    }

    CVessaDlg& dlg = StartedMainWindow();
    std::string logPath;
};

}  // namespace

TEST_F(DataGap, TheGapIsRecordedAndThePingUnderWayIsDropped)
{
    // What a whole ping of 30 samples leaves, for comparison.
    Deliver(Ping(3, 30));
    const int32_t wholePingSlots = dlg.Intake().LastPingSamples();
    const std::string whole = Ping(1, 20);
    // The first ping stops in the middle of a sample line ("11" of "112")...
    ASSERT_NE(whole.find("112\r\n"), std::string::npos);
    const std::string cut = whole.substr(0, whole.find("112\r\n") + 2);
    Deliver(cut);
    const int32_t pingsBefore = dlg.Intake().LastPing();
    ASSERT_EQ(dlg.Intake().PingState(), PingPhase::Samples);
    // ...the flood that follows is discarded by the backlog guard and ends
    // mid-line too; then the rest of the interrupted line, the first ping's
    // end, and a whole second ping.
    const std::string flood(600001, '7');
    Deliver(flood);
    EXPECT_EQ(dlg.Intake().PingState(), PingPhase::Idle) << "the ping under way is abandoned";
    Deliver("2\r\n" + whole.substr(whole.find("112\r\n") + 5) + Ping(2, 30));

    EXPECT_EQ(dlg.Intake().LastPing(), pingsBefore + 1) << "only the second ping completes";
    EXPECT_EQ(dlg.Intake().LastPingSamples(), wholePingSlots) << "the second ping has only its own samples";

    dlg.Log().Close();
    const std::string log = ReadWholeFile(logPath);
    const std::string record = DataGapRecord(2 + static_cast<int64_t>(flood.size()) + 3);
    const size_t gap = log.find(record);
    ASSERT_NE(gap, std::string::npos) << log.substr(log.size() > 400 ? log.size() - 400 : 0);
    // Between the lines around the gap: after the last whole line before it,
    // and the fragment "2\r\n" after it is not logged.
    EXPECT_EQ(log.compare(gap - 5, 5, "111\r\n"), 0);
    EXPECT_EQ(log.compare(gap + record.size(), 5, "113\r\n"), 0);
    EXPECT_EQ(ParseDataGapRecord(record), 2 + static_cast<int64_t>(flood.size()) + 3);
}

TEST_F(DataGap, WhatIsLeftOfAPingWhoseStartWentIntoTheGapIsNoPing)
{
    Deliver(Ping(3, 30));
    const int32_t wholePingSlots = dlg.Intake().LastPingSamples();
    const int32_t pingsBefore = dlg.Intake().LastPing();
    // The gap ends in the middle of a line of ping 4's header: its range,
    // samples and end follow, then a whole ping 5.
    const std::string flood(600001, '7');
    Deliver(flood);
    const std::string fourth = Ping(4, 20);
    const std::string remains = fourth.substr(fourth.find("#Range"));
    Deliver("ID 4\r\n" + remains + Ping(5, 30));

    EXPECT_EQ(dlg.Intake().LastPing(), pingsBefore + 1) << "only ping 5 completes";
    EXPECT_EQ(dlg.Intake().LastPingSamples(), wholePingSlots);
    EXPECT_EQ(dlg.Intake().Params().DeviceID, 5);
    // The data log keeps what arrived, as it arrived.
    dlg.Log().Close();
    EXPECT_NE(ReadWholeFile(logPath).find(remains + "#DeviceID 5"), std::string::npos);
}

TEST(DataGapRecord, ReadsOnlyWellFormedRecords)
{
    const struct {
        std::string line;
        std::optional<int64_t> bytes;
    } cases[] = {
        {"#DataGap 600004 bytes discarded\r\n", 600004},
        {"#DataGap 0 bytes discarded", 0},
        {"#DataGap -3 bytes discarded\r\n", std::nullopt},
        {"#DataGap 12 bytes\r\n", std::nullopt},
        {"#DataGap x bytes discarded\r\n", std::nullopt},
        {"#DataStart\r\n", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDataGapRecord(c.line), c.bytes) << c.line;
}
