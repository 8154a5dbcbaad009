// The playback loop on the session alone: a recorded log played to its end
// through the processor, its pause points through the pacer, the operator's
// seek and stop taken there, and a log that does not open.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "intake/PingListener.h"
#include "platform/OperatorReport.h"
#include "platform/Pacer.h"
#include "session/Session.h"
#include "support/LogFiles.h"
#include "support/RecordingReport.h"

namespace {

// Counts the waits; what a test wants done at a pause point runs there, as
// a click handled during the wait would.
struct PausePoints final : Pacer {
    int waits = 0;
    std::function<void(int)> atWait;
    void Wait(int32_t ms) override
    {
        if (ms != 10)
            return;  // a played ping's pace, not a pause point
        ++waits;
        if (atWait)
            atWait(waits);
    }
};

struct PlayedPings final : PingListener {
    std::vector<int32_t> ranges;
    int live = 0;
    void PingCompleted(const CompletedPing& ping) override
    {
        ranges.push_back(ping.params.Range_mm / 1000);
        live += ping.live ? 1 : 0;
    }
};

struct RecordingView final : PlayedFileView {
    std::vector<std::string> journal;
    void LoadMarks(const std::string& logPath) override { journal.push_back("marks " + logPath); }
    void ShowSeekBar(bool shown) override { journal.push_back(shown ? "bar on" : "bar off"); }
    void Jumped(int64_t target, int64_t length) override
    {
        journal.push_back("jump " + std::to_string(target) + " of " + std::to_string(length));
    }
    void LoopEnded() override { journal.push_back("ended"); }
};

// A ping of `rangeM` metres with 100 samples, 551 bytes; it starts at its
// "#DeviceID" line, so the pings after a seek start at the next one.
std::string PingText(int rangeM)
{
    std::string text =
        "#DeviceID 12\r\n#Range,m " + std::to_string(rangeM) + "\r\n##DataStart\r\n";
    for (int i = 0; i < 100; ++i)
        text += std::to_string(100 + i) + "\r\n";
    return text + "##DataEnd\r\n";
}

class SessionPlayback : public ::testing::Test {
protected:
    void SetUp() override
    {
        session.Listeners().Add(pings);
        for (int i = 0; i < 60; ++i)
            text += PingText(10 + i % 3 * 10);
        path = MakeTempFolder("playback") + "/played.log";
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        session.Playback().SetInputPath(path);
        session.Playback().SetRunning(true);
    }

    RecordingReport report;
    PausePoints pacer;
    Session session{report, pacer};
    PlayedPings pings;
    RecordingView view;
    std::string text;
    std::string path;
};

TEST_F(SessionPlayback, EveryPingOfTheLogIsPlayedWithAPausePointEvery10000Bytes)
{
    EXPECT_TRUE(session.Play(view));
    EXPECT_EQ(pings.ranges.size(), 60u);
    EXPECT_EQ(pings.live, 0) << "played pings are not live";
    EXPECT_EQ(pacer.waits, static_cast<int>(text.size() / 10000));
    EXPECT_EQ(view.journal,
              (std::vector<std::string>{"marks " + path, "bar on", "bar off", "ended"}));
    EXPECT_EQ(report.console, ">> Playback started: " + path + "\r\n");
    EXPECT_EQ(session.Playback().PlayedBytes(), static_cast<int64_t>(text.size()));
    EXPECT_EQ(session.Playback().PlayFile(), nullptr) << "the file is closed at the end";
}

// A seek to the start of the third ping, asked at the first pause point:
// the ping under way is given up and the pings from the third on follow.
// A stop asked at a pause point ends the loop there.
TEST_F(SessionPlayback, ASeekOrAStopAtAPausePointIsTakenThere)
{
    const int64_t third = static_cast<int64_t>(2 * PingText(10).size());
    pacer.atWait = [&](int wait) {
        if (wait == 1)
            session.Playback().Seek(third);
    };
    EXPECT_TRUE(session.Play(view));
    const size_t beforeSeek = 10000 / PingText(10).size();
    ASSERT_EQ(pings.ranges.size(), beforeSeek + 58);
    EXPECT_EQ(pings.ranges[beforeSeek], 30) << "the third ping follows the seek";
    const std::string jump =
        "jump " + std::to_string(third) + " of " + std::to_string(text.size());
    EXPECT_EQ(view.journal, (std::vector<std::string>{"marks " + path, "bar on", jump, "bar off",
                                                      "ended"}));
    EXPECT_NE(report.console.find(">> Playback jump to byte " + std::to_string(third) + " of " +
                                  std::to_string(text.size()) + "\r\n"),
              std::string::npos)
        << report.console;

    pings.ranges.clear();
    view.journal.clear();
    pacer.waits = 0;
    pacer.atWait = [&](int) { session.Playback().Stop(); };
    EXPECT_TRUE(session.Play(view));
    EXPECT_EQ(pings.ranges.size(), beforeSeek);
    EXPECT_EQ(pacer.waits, 1);
    EXPECT_EQ(view.journal.back(), "ended");
}

TEST_F(SessionPlayback, ALogThatDoesNotOpenIsToldAndNothingPlays)
{
    const std::string missing = path + ".gone";
    session.Playback().SetInputPath(missing);
    EXPECT_FALSE(session.Play(view));
    EXPECT_EQ(report.messages,
              (std::vector<std::string>{"Open input data log file Error #3\n" + missing}));
    EXPECT_TRUE(view.journal.empty());
    EXPECT_TRUE(pings.ranges.empty());
}

}  // namespace
