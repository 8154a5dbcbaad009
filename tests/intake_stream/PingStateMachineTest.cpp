// The echosounder stream: header, samples, end of ping.

#include <algorithm>
#include <ctime>

#include "ProcessorFixture.h"
#include "intake/RedrawClock.h"

TEST_F(ProcessorTest, NothingHappensWithoutAReadyLine)
{
    intake.PutLine("#Range,m 5\r\n");
    intake.DropLine();
    processor.ProcessLine();
    EXPECT_EQ(intake.Params().Range_mm, 0);
    EXPECT_EQ(intake.Line()[0], '#');
}

TEST_F(ProcessorTest, ConsumesTheLineBuffer)
{
    Feed("#Range,m 5\r\n");
    EXPECT_FALSE(intake.LineReady());
    EXPECT_EQ(intake.Line()[0], '\0');
    EXPECT_EQ(intake.Params().Range_mm, 5000);
}

TEST_F(ProcessorTest, SamplesBetweenDataStartAndDataEnd)
{
    const std::string digits79 = "77" + std::string(75, ' ');  // 79 with CR LF
    const std::string digits80 = "77" + std::string(76, ' ');  // 80 with CR LF
    const struct {
        const char* what;
        const char* range;
        std::vector<std::string> samples;
        std::vector<int32_t> expectedSlots;
    } cases[] = {
        {"empty ping", "10", {}, {0}},
        {"empty ping, doubled", "50", {}, {0, 0}},
        {"45000 mm: once", "45", {"5", "6"}, {0, 5, 6}},
        {"45001 mm: twice", "45.002",  // 45.001 would give 45000 in single precision
         {"5", "6"}, {0, 0, 5, 5, 6, 6}},
        {"79 characters, 80 characters, no number", "10",
         {digits79, digits80, "abc", "", "-12"}, {0, 77, 0, 0, 0, -12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t ping = intake.LastPing();
        FillRow(ping, 9);
        FeedAll({"#DeviceID 17", std::string("#Range,m ") + c.range, "##DataStart"});
        for (const std::string& sample : c.samples)
            Feed(sample + "\r\n");
        Feed("##DataEnd\r\n");
        EXPECT_EQ(intake.LastPing(), ping + 1);
        EXPECT_EQ(intake.PingState(), PingPhase::Idle);
        const int n = static_cast<int>(c.expectedSlots.size());
        EXPECT_EQ(intake.LastPingSamples(), n);
        EXPECT_EQ(Slots(ping, 0, n), c.expectedSlots);
        // Nothing of the row's earlier ping is left after the data, and
        // the row knows where its data ends.
        EXPECT_TRUE(std::all_of(Row(ping) + n, Row(ping) + kPingHistorySlots,
                                [](int32_t v) { return v == 0; }));
        EXPECT_EQ(pings.RowScales()[RowIndex(ping)].dataSlots, n);
    }
}

TEST_F(ProcessorTest, ARangeLineInsideTheSamplesEndsThemWithoutAPing)
{
    const int32_t ping = intake.LastPing();
    FillRow(ping, 9);
    FeedAll({"#Range,m 10", "##DataStart", "5", "#Range,m 10", "6", "##DataEnd"});
    EXPECT_EQ(intake.LastPing(), ping);
    EXPECT_EQ(intake.PingState(), PingPhase::Header);
    EXPECT_EQ(Slots(ping, 0, 3), (std::vector<int32_t>{0, 5, 0}));

    // DataStart without a Range line before it starts no ping either.
    intake.ResetStream();
    FeedAll({"##DataStart", "5", "##DataEnd"});
    EXPECT_EQ(intake.LastPing(), ping);
}

TEST_F(ProcessorTest, SamplesBeyondTheRowAreDropped)
{
    const int32_t ping = intake.LastPing();
    FillRow(ping + 1, 9);
    FeedAll({"#Range,m 50", "##DataStart"});
    for (int i = 0; i < 7600; ++i)
        Feed("300\r\n");
    Feed("##DataEnd\r\n");
    EXPECT_EQ(intake.LastPingSamples(), kPingHistorySlots);
    EXPECT_EQ(Row(ping)[kPingHistorySlots - 1], 300);
    EXPECT_EQ(Row(ping + 1)[0], 9);
    EXPECT_EQ(intake.LastPing(), ping + 1);
}

TEST_F(ProcessorTest, AFullLengthLineIsReadUpTo999Bytes)
{
    FeedAll({"#Range,m 10", "##DataStart"});
    Feed(std::string(999, ' ') + "\n");  // 1000 bytes, no NUL after it
    Feed("##DataEnd\r\n");
    EXPECT_EQ(intake.LastPingSamples(), 2);
    EXPECT_EQ(Row(intake.LastPing() - 1)[1], 0);
}

TEST_F(ProcessorTest, RereadRequestShowsTheFirstCompleteHeader)
{
    events.rereadPending = true;
    FeedAll({"#DeviceID 17", "#Range,m 10"});
    EXPECT_EQ(events.Count("header reread"), 0u);
    EXPECT_EQ(intake.HeaderState(), HeaderPhase::Device);
    Feed("##DataStart\r\n");
    EXPECT_EQ(events.Count("header reread"), 1u);
    EXPECT_EQ(intake.HeaderState(), HeaderPhase::None);
    FeedAll({"##DataEnd", "#DeviceID 17", "#Range,m 10", "##DataStart", "##DataEnd"});
    EXPECT_EQ(events.Count("header reread"), 1u) << "once per request";
}

// What one echosounder ping sets off, in order: the progress bar over it,
// the report line and device text at its header, then at its end the
// readout, the store's note of it, the completion and the redraw.
TEST_F(ProcessorTest, AnEchosounderPingSetsOffItsEventsInOrder)
{
    FeedAll({"#DeviceID 17", "#Ping 3", "#Range,m 10", "##DataStart", "5", "##DataEnd"});
    const std::vector<std::string> expected = {
        "progress start", "header read", "device: Device: PelaGrix ID0017", "progress step",
        "progress end",   "sensors",     "stored 0 #3",                      "completed",
        "redraw"};
    EXPECT_EQ(events.log, expected);
    EXPECT_TRUE(pacer.waits.empty()) << "a live ping never waits";
    EXPECT_EQ(pings.InfoOf(0).secondsOfDay, events.now) << "live: the time it arrived";
}

TEST_F(ProcessorTest, PlaybackShowsTheTvgModeOnEveryFifthHeaderPing)
{
    events.live = false;
    const struct {
        int ping;
        const char* mode;
        const char* expected;  // empty: no text set
    } cases[] = {
        {4, "1", ""},
        {5, "1", "Mode 1 Theor"},
        {10, "0", "Mode 0 R    "},
        {15, "2", "Mode 2 Spher"},
        {20, "3", "Mode 3 Flat "},
        {21, "0", ""},
        {25, "7", ""},  // unknown mode: text left alone
    };
    const auto tvgTexts = [this] {
        std::vector<std::string> texts;
        for (const std::string& e : events.log)
            if (e.rfind("tvg:", 0) == 0)
                texts.push_back(e.substr(4));
        return texts;
    };
    for (const auto& c : cases) {
        events.log.clear();
        FeedAll({"#Ping " + std::to_string(c.ping), std::string("#TVG_Mode ") + c.mode,
                 "#Range,m 10", "##DataStart", "##DataEnd"});
        EXPECT_EQ(tvgTexts(), *c.expected ? std::vector<std::string>{c.expected}
                                          : std::vector<std::string>{})
            << c.ping;
    }
    // Live, the text is the parameter controls' business.
    events.live = true;
    events.log.clear();
    FeedAll({"#Ping 30", "#TVG_Mode 1", "#Range,m 10", "##DataStart", "##DataEnd"});
    EXPECT_EQ(tvgTexts(), std::vector<std::string>{});
}

// A played ping waits by the playback's pace (50 ms an echosounder ping, 30
// an altimeter ping at the normal speed), handing over its recorded stamp,
// and is drawn when the playback says so.
TEST_F(ProcessorTest, PlayedPingsWaitByThePlaybacksPace)
{
    events.live = false;
    FeedAll({"#TimeLocal  20240102 03:04:05.06", "#Range,m 10", "##DataStart", "##DataEnd"});
    EXPECT_EQ(pacer.waits, (std::vector<int32_t>{50}));
    ASSERT_EQ(events.playedStamps.size(), 1u);
    EXPECT_DOUBLE_EQ(events.playedStamps[0], 3 * 3600 + 4 * 60 + 5.06);
    EXPECT_EQ(events.Count("redraw"), 0u);
    EXPECT_DOUBLE_EQ(pings.InfoOf(0).secondsOfDay, 3 * 3600 + 4 * 60 + 5.06);

    // A ping with the stamp of the ping before has no time of its own.
    events.playedRedrawDue = true;
    events.playedWaitMs = 7;
    FeedAll({"#Range,m 10", "##DataStart", "##DataEnd"});
    EXPECT_EQ(pacer.waits, (std::vector<int32_t>{50, 7}));
    EXPECT_EQ(events.Count("redraw"), 1u);
    EXPECT_LT(pings.InfoOf(1).secondsOfDay, 0.0);

    Feed("$SDDBT,16.4,f,5.0,M,2.7,F*3A\r\n");
    EXPECT_EQ(pacer.waits.back(), 7);
    events.playedWaitMs = -1;
    Feed("$SDDBT,16.4,f,5.0,M,2.7,F*3A\r\n");
    EXPECT_EQ(pacer.waits.back(), 30);
}

TEST_F(ProcessorTest, StepModeHoldsThePingUntilAStepIsTaken)
{
    events.live = false;
    events.stepping = true;
    events.playedWaitMs = 0;
    intake.LastRedrawEcho() = 12345;
    int waitsUntilStep = 5;
    pacer.during = [&] {
        // The clock is zeroed before every wait of the step, so a ping
        // processed during it redraws at once, also after a redraw inside
        // an earlier wait set it.
        if (pacer.waits.back() == 10) {
            EXPECT_EQ(intake.LastRedrawEcho(), 0) << "wait " << pacer.waits.size();
            intake.LastRedrawEcho() = 777;
        }
        if (--waitsUntilStep == 0)
            events.stepTaken = true;
    };
    FeedAll({"#Range,m 10", "##DataStart", "##DataEnd"});
    EXPECT_EQ(waitsUntilStep, 0);
    EXPECT_EQ(pacer.waits, (std::vector<int32_t>{0, 10, 10, 10, 10}));
    EXPECT_EQ(events.Count("redraw"), 1u) << "every ping is drawn in step mode";

    // The end of the wait (stop, seek, leaving) lets it go as well.
    pacer.waits.clear();
    pacer.during = [&] {
        if (pacer.waits.size() == 3)
            events.stepWaitEnds = true;
    };
    FeedAll({"#Range,m 10", "##DataStart", "##DataEnd"});
    EXPECT_EQ(pacer.waits, (std::vector<int32_t>{0, 10, 10}));
}

TEST_F(ProcessorTest, DebugModeAppendsThePingSummary)
{
    events.debugText = true;
    generator.ClearDetection();
    const int32_t ping = intake.LastPing();
    FeedAll({"#TVG_Mode 1", "#TVG_Gain 6", "#TVG_Slope 1", "#PulseLength,uks 200",
             "#DEBUG_SampleFrequency,Hz 50000", "#Range,m 10", "##DataStart", "3", "##DataEnd"});
    const std::string expected =
        "\r\nDEBUG [TVG 1 Theor] Gain,dB: 6.0 Tx,uks: 200 NSInBuff: 2 AltLoc,mm: 0.0 "
        "MaxAm: 0 SFreq: 50000 last_ping: " +
        std::to_string(ping) + " ";
    EXPECT_NE(events.console.find(expected), std::string::npos) << events.console;

    events.debugText = false;
    events.console.clear();
    FeedAll({"#Range,m 10", "##DataStart", "3", "##DataEnd"});
    EXPECT_EQ(events.console, "");
}

TEST_F(ProcessorTest, LiveRedrawsAtMostOncePerTwoSeconds)
{
    processor.SetLiveRedrawPace(RedrawPace::EveryTwoSeconds);
    intake.LastRedrawEcho() = 0;
    const int64_t before = RedrawClockSeconds();
    FeedAll({"#Range,m 10", "##DataStart", "##DataEnd"});
    EXPECT_GE(intake.LastRedrawEcho(), before);  // first ping: redrawn, clock set
    EXPECT_EQ(events.Count("redraw"), 1u);

    // Redrawn this second: not due again, even if the next second begins
    // while the pings run.
    const int64_t recent = RedrawClockSeconds();
    intake.LastRedrawEcho() = recent;
    intake.LastRedrawNmea() = recent;
    FeedAll({"#Range,m 10", "##DataStart", "##DataEnd"});
    Feed("$SDDBT,16.4,f,5.0,M,2.7,F*3A\r\n");
    EXPECT_EQ(intake.LastRedrawEcho(), recent);
    EXPECT_EQ(intake.LastRedrawNmea(), recent);
    EXPECT_EQ(events.Count("redraw"), 1u);
}

// By default every live ping is drawn, at most once per 50 ms; a ping that
// comes sooner asks for a redraw a moment later instead of being left out.
TEST_F(ProcessorTest, LivePingsRedrawEachAtMostTwentyTimesASecond)
{
    ASSERT_EQ(processor.LiveRedrawPace(), RedrawPace::EachPing);
    intake.LastRedrawEcho() = 0;
    FeedAll({"#Range,m 10", "##DataStart", "##DataEnd"});
    EXPECT_EQ(events.Count("redraw"), 1u);
    EXPECT_EQ(events.Count("redraw soon"), 0u);

    intake.LastRedrawEcho() = RedrawClockMilliseconds();
    FeedAll({"#Range,m 10", "##DataStart", "##DataEnd"});
    EXPECT_EQ(events.Count("redraw"), 1u);
    EXPECT_EQ(events.Count("redraw soon"), 1u);

    intake.LastRedrawEcho() = RedrawClockMilliseconds() - kEachPingRedrawMs;
    FeedAll({"#Range,m 10", "##DataStart", "##DataEnd"});
    EXPECT_EQ(events.Count("redraw"), 2u);

    // A change of pace starts the clocks afresh in the new unit.
    processor.SetLiveRedrawPace(RedrawPace::EveryTwoSeconds);
    EXPECT_EQ(intake.LastRedrawEcho(), 0);
    EXPECT_EQ(intake.LastRedrawNmea(), 0);
}

// Lines the instrument sends of its own are shown, apart from the commands
// sent; the lines of a ping never are, nor the samples of a ping whose start
// was missed.
TEST_F(ProcessorTest, TheInstrumentsOwnAnswersAreShown)
{
    FeedAll({"12", "-7", "1023", "##DataEnd", "#OK range 4000", "", "Pelagrix ID1234 v2.1"});
    FeedAll({"#DeviceID 1234", "#TimeLocal  20240102 03:04:05.06", "#Ping 7", "#Range,m 10",
             "#Unknown header line", "##DataStart", "5", "##DataEnd"});
    std::vector<std::string> replies;
    for (const std::string& e : events.log)
        if (e.rfind("reply: ", 0) == 0)
            replies.push_back(e);
    EXPECT_EQ(replies, (std::vector<std::string>{"reply: #OK range 4000\r\n",
                                                 "reply: Pelagrix ID1234 v2.1\r\n"}));

    // A played log's answers are history, not shown.
    events.live = false;
    events.log.clear();
    FeedAll({"#OK range 4000"});
    EXPECT_EQ(events.log, std::vector<std::string>{});
}

// Every line is handed over for the data log before anything else, also
// the ones passed over after a gap; a gap record in a played log ends the
// ping under way unfinished, with one console line.
TEST_F(ProcessorTest, AGapRecordDropsThePingUnderWay)
{
    events.live = false;
    events.playedWaitMs = 0;
    const int32_t ping = intake.LastPing();
    FillRow(ping, 9);
    FeedAll({"#DeviceID 17", "#Ping 4", "#Range,m 10", "##DataStart", "5", "6",
             "#DataGap 300 bytes discarded", "7", "##DataEnd"});
    EXPECT_EQ(intake.LastPing(), ping) << "the cut ping is not taken";
    EXPECT_EQ(events.Count("completed"), 0u);
    EXPECT_EQ(Slots(ping, 0, 4), (std::vector<int32_t>{0, 0, 0, 0})) << "an empty column";
    EXPECT_EQ(events.console,
              ">> #DataGap 300 bytes discarded: the ping under way is dropped.\r\n");
    EXPECT_EQ(events.linesTaken.size(), 9u);
    EXPECT_EQ(events.linesTaken[6], "#DataGap 300 bytes discarded\r\n");

    // The next whole ping is taken.
    FeedAll({"#DeviceID 17", "#Ping 5", "#Range,m 10", "##DataStart", "8", "##DataEnd"});
    EXPECT_EQ(intake.LastPing(), ping + 1);
    EXPECT_EQ(Slots(ping, 0, 2), (std::vector<int32_t>{0, 8}));
    EXPECT_EQ(events.Count("completed"), 1u);
}
