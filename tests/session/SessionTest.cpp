// The session core on its own, without a window: lines through its intake
// and processor, published to listeners in the order they were added, the
// instrument's lines (and only those) into its data log, and a gap that
// abandons the ping under way with one gap record in the log.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "intake/DeviceParams.h"
#include "platform/DataGapRecord.h"
#include "platform/OperatorReport.h"
#include "platform/Pacer.h"
#include "session/Session.h"
#include "support/LogFiles.h"
#include "support/TextLines.h"

namespace {

struct ConsoleReport final : OperatorReport {
    std::string console;
    void ReportLine(const std::string& text) override { console += text; }
    void ReportMessage(const std::string&, const std::string& text) override { console += text; }
};

struct CountingPacer final : Pacer {
    int waits = 0;
    void Wait(int32_t) override { ++waits; }
};

// Writes what it hears into a shared journal, under its own name.
class JournalListener final : public PingListener {
public:
    JournalListener(std::string name, std::vector<std::string>& journal)
        : m_Name(std::move(name)), m_Journal(journal)
    {
    }
    void GpsSentence(const char* line) override
    {
        m_Journal.push_back(m_Name + " gps " + std::string(line).substr(0, 6));
    }
    void PingCompleted(const CompletedPing& ping) override
    {
        m_Journal.push_back(m_Name + " ping " + std::to_string(ping.nextCounter) + " range " +
                            std::to_string(ping.params.Range_mm) + (ping.live ? " live" : " played"));
        if (onCompleted)
            onCompleted();
    }
    std::function<void()> onCompleted;

private:
    std::string m_Name;
    std::vector<std::string>& m_Journal;
};

class SessionCore : public ::testing::Test {
protected:
    ConsoleReport report;
    CountingPacer pacer;
    Session session{report, pacer};
    std::vector<std::string> journal;

    void Feed(const std::string& line)
    {
        session.Intake().PutLine(line + "\r\n");
        session.ProcessLine();
    }
    void FeedPing(int rangeM, int samples)
    {
        Feed("#Range,m " + std::to_string(rangeM));
        Feed("##DataStart");
        for (int i = 0; i < samples; ++i)
            Feed(std::to_string(10 + i));
        Feed("##DataEnd");
    }
    void GoLive()
    {
        session.Connection().SetConnected(1);
        session.Playback().SetPlayFileLength(0);
    }
    std::string OpenLog()
    {
        session.Log().SetDataFolder(MakeTempFolder("session"));
        session.Log().MakeLogName(0);
        session.Log().Open();
        session.Log().SetActive(session.Log().IsOpen());
        return session.Log().LogPath();
    }
};

TEST_F(SessionCore, EachListenerHearsEveryPingInTheOrderAdded)
{
    JournalListener first("first", journal);
    JournalListener second("second", journal);
    session.Listeners().Add(first);
    session.Listeners().Add(second);
    session.Listeners().Add(first);  // once only
    GoLive();
    const int32_t counter = session.Intake().LastPing() + 1;
    FeedPing(10, 5);
    Feed("$GPGGA,1");
    EXPECT_EQ(journal, (std::vector<std::string>{
                           "first ping " + std::to_string(counter) + " range 10000 live",
                           "second ping " + std::to_string(counter) + " range 10000 live",
                           "first gps $GPGGA", "second gps $GPGGA"}));
}

// A listener that leaves while it is told (a window part closing) is not
// told again, and the others still hear the ping; one that is removed hears
// nothing more.
TEST_F(SessionCore, AListenerMayLeaveWhileItIsTold)
{
    JournalListener leaving("leaving", journal);
    JournalListener staying("staying", journal);
    leaving.onCompleted = [&] { session.Listeners().Remove(leaving); };
    session.Listeners().Add(leaving);
    session.Listeners().Add(staying);
    GoLive();
    FeedPing(10, 3);
    FeedPing(20, 3);
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_EQ(journal[0].substr(0, 12), "leaving ping");
    EXPECT_EQ(journal[1].substr(0, 12), "staying ping");
    EXPECT_EQ(journal[2].substr(0, 12), "staying ping");
    session.Listeners().Remove(staying);
    FeedPing(10, 3);
    EXPECT_EQ(journal.size(), 3u);
}

// Lines from the instrument go into the open log; a played file's lines
// never do, and its pings are published as played.
TEST_F(SessionCore, OnlyTheInstrumentsLinesAreLogged)
{
    JournalListener listener("l", journal);
    session.Listeners().Add(listener);
    const std::string path = OpenLog();
    ASSERT_TRUE(session.Log().IsOpen()) << report.console;
    struct Case {
        bool live;
        const char* line;
        bool logged;
    };
    const Case cases[] = {{true, "#Temperature,C 7.5", true}, {false, "#Temperature,C 8.5", false},
                          {true, "#Temperature,C 9.5", true}};
    for (const Case& c : cases) {
        session.Connection().SetConnected(c.live ? 1 : 0);
        Feed(c.line);
    }
    session.Log().Close();
    const std::string text = ReadWholeFile(path);
    for (const Case& c : cases)
        EXPECT_EQ(text.find(c.line) != std::string::npos, c.logged) << c.line;
    session.Connection().SetConnected(0);
    FeedPing(10, 2);
    ASSERT_FALSE(journal.empty());
    EXPECT_NE(journal.back().find("played"), std::string::npos);
}

// A gap in the instrument's stream abandons the ping under way (nobody hears
// it completed), drops the fragment after the gap and leaves one gap record
// in the log between the lines around it.
TEST_F(SessionCore, AGapAbandonsThePingAndIsRecordedOnce)
{
    JournalListener listener("l", journal);
    session.Listeners().Add(listener);
    GoLive();
    const std::string path = OpenLog();
    ASSERT_TRUE(session.Log().IsOpen()) << report.console;
    Feed("#Range,m 10");
    Feed("##DataStart");
    Feed("11");
    session.NoteDeviceGap(500, true);
    // The line after the gap lost its start: dropped, and the gap recorded.
    session.Intake().PutLine("2\r\n");
    EXPECT_TRUE(session.DropLineAfterGap());
    Feed("##DataEnd");
    EXPECT_TRUE(journal.empty()) << journal.front();
    FeedPing(10, 2);
    EXPECT_EQ(journal.size(), 1u);
    session.Log().Close();
    const std::string text = ReadWholeFile(path);
    const std::string record = DataGapRecord(502);
    const size_t at = text.find(record.substr(0, record.find(' ')));
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.find("#DataGap", at + 1), std::string::npos) << "one record";
    EXPECT_LT(text.find("11\r\n"), at);
}

}  // namespace
