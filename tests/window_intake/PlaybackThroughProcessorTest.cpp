// Playback through the real ping stream processor and log writers: the last
// line of a file, step mode, the "Test" button, and the round trip of pings
// logged live and played back with a report file.

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <vector>

#include "intake/PingStore.h"
#include "../playback/PlaybackHarness.h"

namespace {

// Every test in this file works on the one started main window and its scripted dialogs, so the
// store, the ping count and the console carry over between tests; that is why counts are taken as
// differences from a value read before the action.
CVessaDlg& Dlg() { return StartedMainWindow(); }
ScriptedDialogs& Dialogs() { return StartedDialogs(); }

// Header values and samples of one ping as PingText writes them; rangeM above 45 makes the
// processor store each sample twice, which the round-trip test allows for when it sizes a row.
struct PingFields {
    int ping;
    float rangeM;
    int tvgMode;
    float slope;
    float gain;
    float altitudeM;
    int maxAmplitude;
    std::vector<int> samples;
};

// One echosounder ping as the instrument sends it.
std::string PingText(const PingFields& p)
{
    // 512 bytes holds the header with room to spare; the "%%" in the format writes the
    // instrument's literal "#Threshold,% 50" line, and "%zu" takes the sample count from the
    // vector.
    char head[512];
    std::snprintf(head, sizeof head,
                  "#DeviceID 17\r\n#Ping %d\r\n#Range,m %.1f\r\n#NSamples %zu\r\n"
                  "#Threshold,%% 50\r\n#PulseLength,uks 40\r\n#TVG_Mode %d\r\n#TVG_Slope %.1f\r\n"
                  "#TVG_Gain %.1f\r\n#Altitude %.3f\r\n#Temperature 11.5\r\n"
                  "#DEBUG_EchoMaxAmplitude,%% %d\r\n##DataStart\r\n",
                  p.ping, p.rangeM, p.samples.size(), p.tvgMode, p.slope, p.gain, p.altitudeM,
                  p.maxAmplitude);
    // One sample per CRLF-terminated line, then the closing "##DataEnd" line, so every line of the
    // ping ends in LF as FeedText requires.
    std::string text = head;
    for (int v : p.samples)
        text += std::to_string(v) + "\r\n";
    return text + "##DataEnd\r\n";
}

// Deterministic varied pings: for i = 0 it gives range 10, TVG mode 0, slope 1.0, gain 10.0,
// altitude 3.25 m, max amplitude 0 and 40 samples 0, 53, 106, …; for i = 3 it gives range 50, mode
// 3, gain 17.5 and 43 samples. Samples stay below 1024 and each ping has one more sample than the
// last.
std::vector<PingFields> SomePings(int count, int firstPing)
{
    std::vector<PingFields> pings;
    for (int i = 0; i < count; ++i) {
        PingFields p{firstPing + i,
                   i % 4 == 3 ? 50.0f : 10.0f,  // every fourth ping stores each sample twice
                   i % 4,
                   1.0f + 0.5f * static_cast<float>(i % 3),
                   10.0f + 2.5f * static_cast<float>(i),
                   3.25f * static_cast<float>(i + 1),
                   (i * 13) % 100,
                   {}};
        for (int k = 0; k < 40 + i; ++k)
            p.samples.push_back((i * 37 + k * 53) % 1024);
        pings.push_back(p);
    }
    return pings;
}

// Hands one line to the processor as the live line assembly does.
void FeedLine(CVessaDlg& dlg, const std::string& line)
{
    // An ASSERT in a void helper returns only from the helper, so a line that is too long is
    // skipped while the caller goes on feeding.
    ASSERT_LT(line.size(), static_cast<size_t>(kLineLimit));
    dlg.Intake().PutLine(line);
    dlg.ProcessLine();
}

// Splits text into lines that keep their CR and LF; text must end with '\n', or the trailing piece
// fails the ASSERT and is never fed.
void FeedText(CVessaDlg& dlg, const std::string& text)
{
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        FeedLine(dlg, text.substr(start, end - start + 1));
        start = end + 1;
    }
}

// getline drops the '\n' and keeps any '\r', so a CRLF report would show up as lines that no
// longer compare equal; a final line without '\n' is still returned.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Clears the intake stream and the playback state, sets generator mode 0 so neither the generator
// marker nor the synthetic ping of modes 1 and 2 replaces the pings, and sets OutputMode 0.
void ResetPingStream(CVessaDlg& dlg)
{
    dlg.Intake().ResetStream();
    dlg.Playback().Reset();
    dlg.Generator().SetMode(0);
    dlg.Intake().Params().OutputMode = 0;
}

}  // namespace

TEST(PlaybackThroughProcessor, TheLastLineReachesTheProcessorOnlyWithItsLineFeed)
{
    struct Case {
        const char* name;
        bool lastLineFeed;
        int pingsCompleted;
    };
    // Without the final LF, the "##DataEnd\r" line is never handed to the processor, so the second
    // ping does not complete even though BytesIn counts every byte of the file.
    const Case cases[] = {{"with LF", true, 2}, {"without LF", false, 1}};
    TempFolder folder;
    for (const Case& c : cases) {
        CVessaDlg& dlg = Dlg();
        ResetPingStream(dlg);
        std::string text;
        for (const PingFields& p : SomePings(2, 1))
            text += PingText(p);
        if (!c.lastLineFeed)
            text.pop_back();  // "##DataEnd\r" stays in the line buffer
        const std::string path = folder.File("last.LOG");
        WriteBytes(path, text);
        const int32_t before = dlg.Intake().LastPing();

        ChooseAndPlay(dlg, Dialogs(), path);

        EXPECT_EQ(dlg.Intake().LastPing() - before, c.pingsCompleted) << c.name;
        EXPECT_EQ(dlg.Intake().BytesIn(), static_cast<int32_t>(text.size())) << c.name;
    }
}

TEST(PlaybackThroughProcessor, AGapRecordEndsThePingUnderWayWithOneWarning)
{
    CVessaDlg& dlg = Dlg();
    ResetPingStream(dlg);
    const std::vector<PingFields> pings = SomePings(2, 1);
    std::string cutPing = PingText(pings[0]);
    // The log of a live session whose ring was emptied in the middle of the
    // first ping: its samples stop, the gap is recorded, the rest of the
    // ping (its end included) follows.
    const size_t middle = cutPing.find("##DataStart\r\n") + 30;
    const size_t lineEnd = cutPing.find('\n', middle) + 1;
    cutPing.insert(lineEnd, "#DataGap 600123 bytes discarded\r\n");
    const std::string text = cutPing + PingText(pings[1]);
    TempFolder folder;
    const std::string path = folder.File("gap.LOG");
    WriteBytes(path, text);
    const int32_t before = dlg.Intake().LastPing();
    const size_t consoleBefore = dlg.ConsoleText().size();

    ChooseAndPlay(dlg, Dialogs(), path);

    EXPECT_EQ(dlg.Intake().LastPing() - before, 1) << "only the ping without a gap completes";
    // The count is one above the samples given because slot 0 holds the "##DataStart" line's own
    // reading.
    EXPECT_EQ(dlg.Intake().LastPingSamples(), static_cast<int32_t>(pings[1].samples.size()) + 1);
    const std::string console = dlg.ConsoleText().substr(consoleBefore);
    EXPECT_EQ(CountOf(console, ">> #DataGap 600123 bytes discarded: the ping under way is dropped."), 1u)
        << console;
    // The console notes where the file starts and ends.
    EXPECT_NE(console.find(">> Playback started: " + path + "\r\n"), std::string::npos) << console;
    // "1 pings shown" counts completed pings only; the dropped first ping is not included.
    EXPECT_NE(console.find(">> Playback ended: " + path + ", 1 pings shown\r\n"), std::string::npos)
        << console;
}

TEST(PlaybackThroughProcessor, StepHaltsAfterEachPingAndReleasesOnePingPerPress)
{
    CVessaDlg& dlg = Dlg();
    ResetPingStream(dlg);
    TempFolder folder;
    std::string text;
    for (const PingFields& p : SomePings(8, 1))
        text += PingText(p);
    const std::string path = folder.File("step.LOG");
    WriteBytes(path, text);
    const int32_t start = dlg.Intake().LastPing();

    // STEP before the first ping: that ping and the next pass, then the
    // processor halts; every further press lets exactly one more ping pass.
    dlg.OnStep();
    std::vector<int32_t> halts;
    int32_t lastSeen = -1;
    int steadyTicks = 0;
    // A halt is counted only after LastPing has stayed unchanged for 20 probe calls with no step
    // pending, so a ping that is just slow to arrive is not taken for a halt.
    Probe probe(10, [&] {
        if (!dlg.Playback().Running())
            return;
        if (dlg.Intake().LastPing() != lastSeen) {
            lastSeen = dlg.Intake().LastPing();
            steadyTicks = 0;
            return;
        }
        if (++steadyTicks < 20 || dlg.Playback().StepPending())
            return;
        steadyTicks = 0;
        halts.push_back(dlg.Intake().LastPing() - start);
        // The first three halts press STEP again and the fourth presses PLAY, which leaves step
        // mode and lets the rest run to the eighth ping; hence halts at 2, 3, 4 and 5.
        if (halts.size() < 4)
            dlg.OnStep();
        else
            dlg.OnPlay();
    });

    ChooseAndPlay(dlg, Dialogs(), path);

    EXPECT_EQ(halts, (std::vector<int32_t>{2, 3, 4, 5}));
    EXPECT_EQ(dlg.Intake().LastPing() - start, 8);
    EXPECT_FALSE(dlg.Playback().Stepping());
}

TEST(PlaybackThroughProcessor, StopReleasesTheStepWaitAndEndsThePlayback)
{
    CVessaDlg& dlg = Dlg();
    ResetPingStream(dlg);
    TempFolder folder;
    std::string text;
    for (const PingFields& p : SomePings(6, 1))
        text += PingText(p);
    const std::string path = folder.File("step-stop.LOG");
    WriteBytes(path, text);
    const int32_t start = dlg.Intake().LastPing();
    dlg.OnStep();
    bool stopped = false;
    Probe probe(10, [&] {
        if (dlg.Playback().Running() && !stopped && dlg.Intake().LastPing() - start == 2 &&
            !dlg.Playback().StepPending()) {
            stopped = true;
            dlg.OnStop();
        }
    });

    ChooseAndPlay(dlg, Dialogs(), path);

    EXPECT_TRUE(stopped);
    EXPECT_EQ(dlg.Intake().LastPing() - start, 2);
    // Fewer bytes taken in than the file holds shows that STOP ended the reading, not the end of
    // the file.
    EXPECT_LT(dlg.Intake().BytesIn(), static_cast<int32_t>(text.size()));
    EXPECT_TRUE(InEndedState(dlg));
    dlg.OnPlay();
}

// A data log recorded through the logging code from pings taken in live,
// played back end to end: the same rows, the same header values and one
// report line per "##DataStart", checked line by line.
TEST(PlaybackThroughProcessor, LoggedPingsPlayBackToTheSameRowsValuesAndReport)
{
    CVessaDlg& dlg = Dlg();
    ResetPingStream(dlg);
    TempFolder folder;
    const std::vector<PingFields> pings = SomePings(12, 41);

    // Live: logging active while connected, every line through the processor.
    dlg.SetControlText(Id::DataFolder, folder.Path() + "/");
    dlg.OpenLogAtConnect();
    ASSERT_EQ(dlg.Log().IsOpen(), 1);
    ASSERT_EQ(dlg.Log().IsActive(), 1);
    const std::string logPath = dlg.Log().LogPath();
    // Connected, the fed lines count as live ones and pass through the open log.
    dlg.Connection().SetConnected(1);
    const int32_t liveStart = dlg.Intake().LastPing();
    for (const PingFields& p : pings)
        FeedText(dlg, PingText(p));
    dlg.Connection().SetConnected(0);
    ASSERT_EQ(dlg.Intake().LastPing() - liveStart, static_cast<int32_t>(pings.size()));
    const DeviceParamsRecord liveParams = dlg.Intake().Params();
    std::vector<std::vector<int32_t>> liveRows;
    for (size_t i = 0; i < pings.size(); ++i) {
        // Slots written for ping i: its samples plus slot 0, doubled above 45 m; ping i = 0 fills
        // 41 slots and ping i = 3 fills (1 + 43) × 2 = 88.
        const size_t filled = (1 + pings[i].samples.size()) * (pings[i].rangeM > 45 ? 2 : 1);
        // The store is a ring of kPingRowsInUse rows, so the row index wraps around.
        const int32_t* row = dlg.Pings().Rows()[(liveStart + static_cast<int32_t>(i)) % kPingRowsInUse];
        liveRows.emplace_back(row, row + filled);
    }

    // Playback of that log, with a report; the playback closes the open log.
    SetReportWanted(dlg, true);
    // Cleared here so that the empty check below sees only messages raised by the playback.
    Dialogs().Clear();
    const int32_t playStart = dlg.Intake().LastPing();
    ChooseAndPlay(dlg, Dialogs(), logPath);
    SetReportWanted(dlg, false);

    EXPECT_TRUE(Dialogs().Messages().empty());
    EXPECT_EQ(dlg.Log().IsOpen(), 0);
    // The whole log was read: the bytes taken in equal the length of the played file.
    EXPECT_EQ(dlg.Intake().BytesIn(), dlg.Playback().PlayFileLength());
    ASSERT_EQ(dlg.Intake().LastPing() - playStart, static_cast<int32_t>(pings.size()));
    for (size_t i = 0; i < pings.size(); ++i) {
        const int32_t* row = dlg.Pings().Rows()[(playStart + static_cast<int32_t>(i)) % kPingRowsInUse];
        EXPECT_EQ(std::vector<int32_t>(row, row + liveRows[i].size()), liveRows[i]) << "ping " << i;
    }
    // After playback the parameters hold the last ping's header, which must match the same header
    // as it was taken in live.
    const DeviceParamsRecord& played = dlg.Intake().Params();
    EXPECT_EQ(played.DeviceID, liveParams.DeviceID);
    EXPECT_EQ(played.Ping, liveParams.Ping);
    EXPECT_EQ(played.Range_mm, liveParams.Range_mm);
    EXPECT_EQ(played.NSamples, liveParams.NSamples);
    EXPECT_EQ(played.Threshold, liveParams.Threshold);
    EXPECT_EQ(played.PulseLength_us, liveParams.PulseLength_us);
    EXPECT_EQ(played.TVG_Mode, liveParams.TVG_Mode);
    EXPECT_EQ(played.TVG_Slope, liveParams.TVG_Slope);
    EXPECT_EQ(played.TVG_Gain, liveParams.TVG_Gain);
    EXPECT_EQ(played.Altitude_mm, liveParams.Altitude_mm);
    EXPECT_EQ(played.Temperature, liveParams.Temperature);
    EXPECT_EQ(played.EchoMaxAmplitude, liveParams.EchoMaxAmplitude);

    // The report: one line per ping, values of that ping's header.
    const std::vector<std::string> report = SplitLines(ReadBytes(dlg.Report().Path()));
    ASSERT_EQ(report.size(), pings.size());
    for (size_t i = 0; i < pings.size(); ++i) {
        const PingFields& p = pings[i];
        char expected[160];
        // Altitude is reported in millimetres: 3.25 m becomes 3250.0.
        std::snprintf(expected, sizeof expected,
                      "Ping % 4d) TVG: %d[% 4.1f] Gain: % 5.1f  Alt: %7.1f MaxAmpl: % 4d %%", p.ping,
                      p.tvgMode, static_cast<double>(p.slope), static_cast<double>(p.gain),
                      static_cast<double>(p.altitudeM * 1000.0f), static_cast<int>(p.maxAmplitude));
        EXPECT_EQ(report[i], expected) << "report line " << i;
    }
    EXPECT_EQ(report[0], "Ping   41) TVG: 0[ 1.0] Gain:  10.0  Alt:  3250.0 MaxAmpl:    0 %");
    const std::string reportBytes = ReadBytes(dlg.Report().Path());
    // Report lines end with a bare LF and the file ends with one.
    EXPECT_EQ(reportBytes.find('\r'), std::string::npos);
    EXPECT_EQ(reportBytes.back(), '\n');
}

TEST(PlaybackThroughProcessor, TestButtonFillsTheStoreAndMovesTheMarker)
{
    CVessaDlg& dlg = Dlg();
    // Disabled first so that the checks below show OnTest itself enables the playback buttons and
    // Apply.
    for (int id : kPlaybackButtonIds)
        dlg.Control(id)->setEnabled(false);
    // With LastPing at 0 the synthetic ping lands in row 0 and the count becomes 1.
    dlg.Intake().SetLastPing(0);
    // A sentinel value that OnTest must leave untouched.
    dlg.Pings().Rows()[5][1000] = -9;

    dlg.OnTest();

    EXPECT_EQ(dlg.Intake().LastPing(), 1);
    // Expected at slots 220 to 224 of the synthetic ping's row; after the second press the same
    // values sit one slot later in row 1.
    const int32_t marker[5] = {128, 129, 130, 250, 251};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(dlg.Pings().Rows()[0][220 + k], marker[k]) << k;
    EXPECT_EQ(dlg.Pings().Rows()[0][1], 36);  // the synthetic ping's transmit pulse, doubled
    EXPECT_EQ(dlg.Pings().Rows()[1][0], 128);
    EXPECT_EQ(dlg.Pings().Rows()[1][999], 128);
    EXPECT_EQ(dlg.Pings().Rows()[2][500], 0);
    EXPECT_EQ(dlg.Pings().Rows()[5][1000], -9);
    for (int id : kPlaybackButtonIds)
        EXPECT_TRUE(Enabled(dlg, id)) << id;
    EXPECT_TRUE(Enabled(dlg, Id::Apply));

    dlg.OnTest();
    EXPECT_EQ(dlg.Intake().LastPing(), 2);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(dlg.Pings().Rows()[1][221 + k], marker[k]) << k;
    // The second press refilled row 0 with the reference value.
    EXPECT_EQ(dlg.Pings().Rows()[0][220], 255);
}
