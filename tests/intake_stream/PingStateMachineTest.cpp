// The echosounder stream: header, samples, end of ping.

#include <QTimer>

#include <algorithm>
#include <ctime>

#include "IntakeFixture.h"
#include "intake/RedrawClock.h"
#include "ui/ControlTable.h"

TEST_F(IntakeTest, NothingHappensWithoutAReadyLine)
{
    dlg.Intake().PutLine("#Range,m 5\r\n");
    dlg.Intake().DropLine();
    dlg.ProcessLine();
    EXPECT_EQ(dlg.Intake().Params().Range_mm, 0);
    EXPECT_EQ(dlg.Intake().Line()[0], '#');
}

TEST_F(IntakeTest, ConsumesTheLineBuffer)
{
    Feed("#Range,m 5\r\n");
    EXPECT_FALSE(dlg.Intake().LineReady());
    EXPECT_EQ(dlg.Intake().Line()[0], '\0');
    EXPECT_EQ(dlg.Intake().Params().Range_mm, 5000);
}

TEST_F(IntakeTest, SamplesBetweenDataStartAndDataEnd)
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
        const int32_t ping = dlg.Intake().LastPing();
        FillRow(ping, 9);
        FeedAll({"#DeviceID 17", std::string("#Range,m ") + c.range, "##DataStart"});
        for (const std::string& sample : c.samples)
            Feed(sample + "\r\n");
        Feed("##DataEnd\r\n");
        EXPECT_EQ(dlg.Intake().LastPing(), ping + 1);
        EXPECT_EQ(dlg.Intake().PingState(), 0);
        const int n = static_cast<int>(c.expectedSlots.size());
        EXPECT_EQ(dlg.Intake().LastPingSamples(), n);
        EXPECT_EQ(Slots(ping, 0, n), c.expectedSlots);
        // Nothing of the row's earlier ping is left after the data, and
        // the row knows where its data ends.
        EXPECT_TRUE(std::all_of(Row(ping) + n, Row(ping) + kPingHistorySlots,
                                [](int32_t v) { return v == 0; }));
        EXPECT_EQ(dlg.Pings().RowScales()[RowIndex(ping)].dataSlots, n);
    }
}

TEST_F(IntakeTest, ARangeLineInsideTheSamplesEndsThemWithoutAPing)
{
    const int32_t ping = dlg.Intake().LastPing();
    FillRow(ping, 9);
    FeedAll({"#Range,m 10", "##DataStart", "5", "#Range,m 10", "6", "##DataEnd"});
    EXPECT_EQ(dlg.Intake().LastPing(), ping);
    EXPECT_EQ(dlg.Intake().PingState(), 1);
    EXPECT_EQ(Slots(ping, 0, 3), (std::vector<int32_t>{0, 5, 0}));

    // DataStart without a Range line before it starts no ping either.
    dlg.Intake().ResetStream();
    FeedAll({"##DataStart", "5", "##DataEnd"});
    EXPECT_EQ(dlg.Intake().LastPing(), ping);
}

TEST_F(IntakeTest, SamplesBeyondTheRowAreDropped)
{
    const int32_t ping = dlg.Intake().LastPing();
    FillRow(ping + 1, 9);
    FeedAll({"#Range,m 50", "##DataStart"});
    for (int i = 0; i < 7600; ++i)
        Feed("300\r\n");
    Feed("##DataEnd\r\n");
    EXPECT_EQ(dlg.Intake().LastPingSamples(), kPingHistorySlots);
    EXPECT_EQ(Row(ping)[kPingHistorySlots - 1], 300);
    EXPECT_EQ(Row(ping + 1)[0], 9);
    EXPECT_EQ(dlg.Intake().LastPing(), ping + 1);
}

TEST_F(IntakeTest, AFullLengthLineIsReadUpTo999Bytes)
{
    FeedAll({"#Range,m 10", "##DataStart"});
    Feed(std::string(999, ' ') + "\n");  // 1000 bytes, no NUL after it
    Feed("##DataEnd\r\n");
    EXPECT_EQ(dlg.Intake().LastPingSamples(), 2);
    EXPECT_EQ(Row(dlg.Intake().LastPing() - 1)[1], 0);
}

TEST_F(IntakeTest, RereadRequestShowsTheFirstCompleteHeader)
{
    dlg.EnableParameterControls(false);
    dlg.Commands().SetRereadPending(true);
    FeedAll({"#DeviceID 17", "#Range,m 10"});
    EXPECT_TRUE(dlg.Commands().RereadPending());
    EXPECT_EQ(dlg.Intake().HeaderState(), 1);
    Feed("##DataStart\r\n");
    EXPECT_FALSE(dlg.Commands().RereadPending());
    EXPECT_EQ(dlg.Intake().HeaderState(), 0);
    EXPECT_TRUE(dlg.Control(Id::Apply)->isEnabled());
    EXPECT_EQ(dlg.ProgressCount().Max(), 20);
    Feed("##DataEnd\r\n");
}

TEST_F(IntakeTest, DataStartShowsTheDeviceNumber)
{
    FeedAll({"#DeviceID 17", "#Range,m 10", "##DataStart"});
    EXPECT_EQ(dlg.ControlText(Id::DeviceLabel), " Device: PelaGrix ID0017");
    Feed("##DataEnd\r\n");
}

TEST_F(IntakeTest, PlaybackShowsTheTvgModeOnEveryFifthHeaderPing)
{
    dlg.Connection().SetConnected(0);
    dlg.SetControlText(Id::TvgMode, "unchanged");
    const struct {
        int ping;
        const char* mode;
        const char* expected;
    } cases[] = {
        {4, "1", "unchanged"},     {5, "1", "Mode 1 Theor"}, {10, "0", "Mode 0 R    "},
        {15, "2", "Mode 2 Spher"}, {20, "3", "Mode 3 Flat "}, {21, "0", "Mode 3 Flat "},
        {25, "7", "Mode 3 Flat "},  // unknown mode: text left alone
    };
    for (const auto& c : cases) {
        FeedAll({"#Ping " + std::to_string(c.ping), std::string("#TVG_Mode ") + c.mode,
                 "#Range,m 10", "##DataStart", "##DataEnd"});
        EXPECT_EQ(dlg.ControlText(Id::TvgMode), c.expected) << c.ping;
    }
}

TEST_F(IntakeTest, StepModeHoldsThePingUntilStepIsPressed)
{
    dlg.Connection().SetConnected(0);
    // In step mode with no step pending, as after a stepped ping.
    dlg.Playback().Step();
    ASSERT_TRUE(dlg.Playback().TakeStep());
    dlg.Intake().LastRedrawEcho() = 12345;
    bool released = false;
    QTimer::singleShot(100, &dlg, [&] {
        released = true;
        dlg.Playback().Step();
    });
    FeedAll({"#Range,m 10", "##DataStart", "##DataEnd"});
    EXPECT_TRUE(released);
    EXPECT_FALSE(dlg.Playback().StepPending());
    EXPECT_EQ(dlg.Intake().LastRedrawEcho(), 0);  // the next ping redraws at once

    // STOP ends the wait as well.
    QTimer::singleShot(50, &dlg, [&] { dlg.Playback().Stop(); });
    FeedAll({"#Range,m 10", "##DataStart", "##DataEnd"});
    EXPECT_TRUE(dlg.Playback().StopPending());
}

TEST_F(IntakeTest, DebugModeAppendsThePingSummary)
{
    dlg.Switches().SetDebugButtons(1);
    dlg.Generator().ClearDetection();
    const int32_t ping = dlg.Intake().LastPing();
    FeedAll({"#TVG_Mode 1", "#TVG_Gain 6", "#TVG_Slope 1", "#PulseLength,uks 200",
             "#DEBUG_SampleFrequency,Hz 50000", "#Range,m 10", "##DataStart", "3", "##DataEnd"});
    const std::string expected =
        "\r\nDEBUG [TVG 1 Theor] Gain,dB: 6.0 Tx,uks: 200 NSInBuff: 2 AltLoc,mm: 0.0 "
        "MaxAm: 0 SFreq: 50000 last_ping: " +
        std::to_string(ping) + " ";
    EXPECT_NE(dlg.ConsoleText().find(expected), std::string::npos) << dlg.ConsoleText();
}

TEST_F(IntakeTest, LiveRedrawsAtMostOncePerTwoSeconds)
{
    dlg.Intake().LastRedrawEcho() = 0;
    const int64_t before = RedrawClockSeconds();
    FeedAll({"#Range,m 10", "##DataStart", "##DataEnd"});
    EXPECT_GE(dlg.Intake().LastRedrawEcho(), before);  // first ping: redrawn, clock set

    // Redrawn this second: not due again, even if the next second begins
    // while the pings run.
    const int64_t recent = RedrawClockSeconds();
    dlg.Intake().LastRedrawEcho() = recent;
    dlg.Intake().LastRedrawNmea() = recent;
    FeedAll({"#Range,m 10", "##DataStart", "##DataEnd"});
    Feed("$SDDBT,16.4,f,5.0,M,2.7,F*3A\r\n");
    EXPECT_EQ(dlg.Intake().LastRedrawEcho(), recent);
    EXPECT_EQ(dlg.Intake().LastRedrawNmea(), recent);
}

// Lines the instrument sends of its own show in the console, marked apart
// from the commands sent; the lines of a ping never do, nor the samples of a
// ping whose start was missed.
TEST_F(IntakeTest, TheInstrumentsOwnAnswersShowInTheConsole)
{
    const std::string before = dlg.ConsoleText();
    FeedAll({"12", "-7", "1023", "##DataEnd", "#OK range 4000", "", "Pelagrix ID1234 v2.1"});
    FeedAll({"#DeviceID 1234", "#TimeLocal  20240102 03:04:05.06", "#Ping 7", "#Range,m 10",
             "#Unknown header line", "##DataStart", "5", "##DataEnd"});
    const std::string shown = dlg.ConsoleText().substr(before.size());
    EXPECT_NE(shown.find("<< #OK range 4000\r\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("<< Pelagrix ID1234 v2.1\r\n"), std::string::npos) << shown;
    EXPECT_EQ(CountOf(shown, "<< "), 2u) << shown;

    // A played log's answers are history, not shown.
    dlg.Connection().SetConnected(0);
    const std::string played = dlg.ConsoleText();
    FeedAll({"#OK range 4000"});
    EXPECT_EQ(dlg.ConsoleText(), played);
}
