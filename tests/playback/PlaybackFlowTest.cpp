// The playback's control flow on the started main window: file choice,
// button states, the whole-file loop, STOP, PAUSE, REPLAY, the report file,
// bad files and the refusal while the instrument is connected.

#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <sys/stat.h>
#include <unistd.h>

#include "intake/PingHistoryShape.h"
#include "PlaybackHarness.h"
#include "support/ScriptedDialogs.h"

namespace {

// Both helpers hand out the main window and scripted dialogs that the support code started. Most
// tests below share them; only the short-log test builds a window of its own.
CVessaDlg& Dlg() { return StartedMainWindow(); }
ScriptedDialogs& Dialogs() { return StartedDialogs(); }

}  // namespace

// A fresh window offers no playback button. Cancelling the file choice drops any earlier input
// path and starts nothing.
TEST(PlaybackFlow, StartsWithThePlaybackButtonsDisabledAndCancelChangesNothing)
{
    CVessaDlg& dlg = Dlg();
    for (int id : kPlaybackButtonIds)
        EXPECT_FALSE(Enabled(dlg, id)) << id;

    // An earlier path is set first, so the empty path afterwards shows that the cancel cleared it
    // rather than left it alone.
    dlg.Playback().SetInputPath("/some/earlier.LOG");
    // A nullopt answer makes the scripted open dialog come back as cancelled.
    Dialogs().fileAnswers.push_back(std::nullopt);
    dlg.OnSelectInputFile();

    EXPECT_EQ(Dialogs().shown.back().kind, "open");
    // Both spellings of the extension show; "All" means every file.
    EXPECT_EQ(Dialogs().lastFilter, "CORVALA LOG Data (*.LOG *.log);;All (*)");
    EXPECT_EQ(dlg.Playback().InputPath(), "");
    for (int id : kPlaybackButtonIds)
        EXPECT_FALSE(Enabled(dlg, id)) << id;
    EXPECT_FALSE(dlg.Playback().Running());
}

TEST(PlaybackFlow, EmptyFileEndsAtOnceInTheEndedState)
{
    CVessaDlg& dlg = Dlg();
    TempFolder folder;
    const std::string path = folder.File("empty.LOG");
    WriteBytes(path, "");
    // Both counters start at 77, so the zeros afterwards show that choosing the empty file reset
    // them rather than left them untouched.
    dlg.Playback().SetPlayFileLength(77);
    dlg.Intake().SetBytesIn(77);

    ChooseAndPlay(dlg, Dialogs(), path);

    EXPECT_EQ(dlg.Playback().InputPath(), path);
    EXPECT_EQ(dlg.Playback().PlayFileLength(), 0);
    EXPECT_EQ(dlg.Intake().BytesIn(), 0);
    EXPECT_TRUE(InEndedState(dlg));
    EXPECT_EQ(dlg.Playback().PlayFile(), nullptr);
    EXPECT_NE(dlg.ConsoleText().find("\r\n  Check input data log file: " + path + "\r\n\r\n"),
              std::string::npos);
}

// Right after start nothing has been drawn. A log too short for a redraw of
// its own (every fifth ping), played first, is still drawn when it ends.
TEST(PlaybackFlow, AShortLogPlayedFirstIsDrawnWhenItEnds)
{
    // This window gets its own scripted dialogs, so nothing has been rendered on it yet; the
    // ASSERT below checks that precondition.
    auto fresh = std::make_unique<CVessaDlg>();
    auto scripted = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs& answers = *scripted;
    // The reference to the scripted dialogs is taken before the move, because the unique_ptr is
    // empty afterwards. The reference stays usable while the window holds the dialogs.
    fresh->SetDialogs(std::move(scripted));
    fresh->OnInitDialog();
    ASSERT_FALSE(fresh->Echogram().HasRendered());

    TempFolder folder;
    const std::string path = folder.File("short.log");
    // Three pings of two samples at 1023 each, fewer than the five that would bring a redraw of
    // their own.
    std::string text;
    for (int n = 1; n <= 3; ++n)
        text += "#DeviceID 7\r\n#Ping " + std::to_string(n) +
                "\r\n#Range,m 10\r\n##DataStart\r\n1023\r\n1023\r\n##DataEnd\r\n";
    WriteBytes(path, text);
    ChooseAndPlay(*fresh, answers, path);

    EXPECT_NE(fresh->ConsoleText().find("3 pings shown"), std::string::npos);
    ASSERT_TRUE(fresh->Echogram().HasRendered());
    // The newest column holds the last ping's strong samples, not the key colour.
    const QImage& echo = fresh->Echogram().Layer(0);
    const QRgb key = fresh->Echogram().KeyColour().rgb();
    const int x = echo.width() - 151;
    // One column is scanned, leaving out 30 rows at the top and bottom. The scan stops at the
    // first pixel that differs from the key colour.
    bool drawn = false;
    for (int y = 30; y < echo.height() - 30 && !drawn; ++y)
        drawn = echo.pixel(x, y) != key;
    EXPECT_TRUE(drawn);
}

TEST(PlaybackFlow, ReadsAFileOfTenFullChunksAndFiveBytesCompletely)
{
    CVessaDlg& dlg = Dlg();
    TempFolder folder;
    const std::string path = folder.File("big.LOG");
    // 10,000 lines of 100 bytes, then 5 bytes without a line feed.
    const std::string bytes = FillerText(1000005);
    ASSERT_EQ(bytes.size(), 1000005u);
    ASSERT_EQ(bytes.substr(bytes.size() - 6), "\nttttt");
    WriteBytes(path, bytes);

    ChooseAndPlay(dlg, Dialogs(), path);

    EXPECT_EQ(dlg.Playback().PlayFileLength(), 1000005);
    EXPECT_EQ(dlg.Intake().BytesIn(), 1000005);
    // The unterminated tail was taken into the line buffer but never handed on.
    EXPECT_EQ(dlg.Intake().LineLength(), 5);
    EXPECT_EQ(std::string(dlg.Intake().Line(), 5), "ttttt");
    EXPECT_TRUE(InEndedState(dlg));
}

TEST(PlaybackFlow, StartOfPlaybackClosesTheDataLogAndClearsTheAttitude)
{
    // Starting a playback closes a live data log and clears pitch, roll and rotation. The reads of
    // the file show that everything written before the start was flushed.
    CVessaDlg& dlg = Dlg();
    TempFolder folder;
    const std::string logPath = folder.File("live.log");
    dlg.Log().SetLogPath(logPath);
    ASSERT_EQ(dlg.Log().Open(), 0);
    ASSERT_NE(dlg.Log().File(), nullptr);
    const std::string last = "#DeviceID 3\r\n";
    dlg.Log().WriteBytes(last.data(), last.size());
    dlg.Log().SetActive(true);
    // The attitude values are set to non-zero numbers, so the zeros afterwards come from the
    // playback start.
    dlg.Intake().Params().Pitch_deg = 4.5f;
    dlg.Intake().Params().Roll_deg = -2.0f;
    dlg.Intake().Params().VertRotationPos_deg = 90.0f;
    const std::string path = folder.File("small.LOG");
    WriteBytes(path, FillerText(1000));

    ChooseAndPlay(dlg, Dialogs(), path);

    EXPECT_EQ(dlg.Log().IsOpen(), 0);
    EXPECT_EQ(dlg.Log().IsActive(), 0);
    EXPECT_EQ(dlg.Log().File(), nullptr);
    EXPECT_TRUE(ReadBytes(logPath).ends_with(last)) << "the log is complete when the playback starts";
    EXPECT_EQ(dlg.Intake().Params().Pitch_deg, 0.0f);
    EXPECT_EQ(dlg.Intake().Params().Roll_deg, 0.0f);
    EXPECT_EQ(dlg.Intake().Params().VertRotationPos_deg, 0.0f);
    EXPECT_EQ(dlg.Intake().BytesIn(), 1000);
}

TEST(PlaybackFlow, StopAndTheFileButtonEndARunningPlaybackWithoutADialog)
{
    // Each case names a handler through a member-function pointer. The same probe code can then
    // press either STOP or the file button.
    struct Case {
        const char* name;
        void (CVessaDlg::*press)();
    };
    const Case cases[] = {{"STOP", &CVessaDlg::OnStop},
                          {"file button", &CVessaDlg::OnSelectInputFile}};
    TempFolder folder;
    const std::string path = folder.File("long.LOG");
    // At 2,000,000 bytes the file is far longer than the point of the press. BytesIn below 100,000
    // afterwards shows the playback ended within its first chunk.
    WriteBytes(path, FillerText(2000000));

    for (const Case& c : cases) {
        CVessaDlg& dlg = Dlg();
        bool pressed = false;
        bool playingStateSeen = false;
        size_t dialogsBeforePress = 0;
        Probe probe(5, [&] {
            // The probe acts once: the first time it finds the playback running with at least
            // 20,000 bytes in. It records the button states and the count of open dialogs before
            // pressing.
            if (dlg.Playback().Running() && !pressed && dlg.Intake().BytesIn() >= 20000) {
                // The Playing state: all five buttons work, Connect does not.
                playingStateSeen = Enabled(dlg, Id::Step) && Enabled(dlg, Id::Replay) &&
                                   Enabled(dlg, Id::Stop) && Enabled(dlg, Id::Play) &&
                                   Enabled(dlg, Id::Pause) && !Enabled(dlg, Id::Connect) &&
                                   !Enabled(dlg, Id::Apply);
                // The file button must end the running playback without opening another file
                // dialog, so the count is taken just before the press.
                dialogsBeforePress = OpenDialogsShown(Dialogs());
                pressed = true;
                (dlg.*c.press)();
            }
        });
        ChooseAndPlay(dlg, Dialogs(), path);

        EXPECT_TRUE(pressed) << c.name;
        EXPECT_TRUE(playingStateSeen) << c.name;
        EXPECT_EQ(OpenDialogsShown(Dialogs()), dialogsBeforePress) << c.name;
        EXPECT_LT(dlg.Intake().BytesIn(), 100000) << c.name;
        EXPECT_FALSE(dlg.Playback().StopPending()) << c.name;
        EXPECT_TRUE(InEndedState(dlg)) << c.name;
    }
}

// A STOP pressed while nothing plays must not stay pending. Otherwise it would end the next
// playback; all 30,000 bytes read proves it did not.
TEST(PlaybackFlow, StopPressedWhileNothingPlaysDoesNotEndTheNextPlayback)
{
    CVessaDlg& dlg = Dlg();
    TempFolder folder;
    const std::string path = folder.File("after-stop.LOG");
    WriteBytes(path, FillerText(30000));
    dlg.OnStop();

    ChooseAndPlay(dlg, Dialogs(), path);

    EXPECT_EQ(dlg.Intake().BytesIn(), 30000);
    EXPECT_FALSE(dlg.Playback().StopPending());
}

TEST(PlaybackFlow, PauseHoldsAtAPausePointAndPlayGoesOn)
{
    CVessaDlg& dlg = Dlg();
    TempFolder folder;
    const std::string path = folder.File("pause.LOG");
    WriteBytes(path, FillerText(200000));
    // The two start values differ, so the equality check cannot pass if the timer never ran.
    int32_t atPause = -1;
    int32_t afterWait = -2;
    bool paused = false;
    // Once past 20,000 bytes, the probe pauses and records the byte count. A timer reads the count
    // again after 300 ms and then resumes with PLAY.
    Probe probe(5, [&] {
        if (!dlg.Playback().Running() || paused || dlg.Intake().BytesIn() < 20000)
            return;
        paused = true;
        dlg.OnPause();
        atPause = dlg.Intake().BytesIn();
        QTimer::singleShot(300, [&] {
            afterWait = dlg.Intake().BytesIn();
            dlg.OnPlay();
        });
    });

    ChooseAndPlay(dlg, Dialogs(), path);

    ASSERT_TRUE(paused);
    // Pauses take effect only at 10,000-byte points. So, for example, a press at 23,400 bytes
    // would hold at 30,000.
    EXPECT_EQ(atPause % 10000, 0);
    // Nothing was read while paused: the count after 300 ms matches the count at the pause.
    EXPECT_EQ(afterWait, atPause);
    EXPECT_FALSE(dlg.Playback().Paused());
    EXPECT_EQ(dlg.Intake().BytesIn(), 200000);
}

// REPLAY pressed past 30,000 bytes plays on to the end of the chunk, then restarts from zero. For
// 250,000 bytes the drop comes after 100,000, and the first pause point after it is 10,000. A
// 50,000-byte file is a single chunk, so the drop comes at 50,000.
TEST(PlaybackFlow, ReplayDuringAPlaybackRestartsAfterTheChunkWithCountersAtZero)
{
    struct Case {
        size_t size;
        int32_t chunkEnd;  // where the chunk in progress ends
    };
    // Several chunks, and a file that is one chunk (the restart comes at its end).
    const Case cases[] = {{250000, 100000}, {50000, 50000}};
    TempFolder folder;
    for (const Case& c : cases) {
        CVessaDlg& dlg = Dlg();
        const std::string path = folder.File("replay.LOG");
        WriteBytes(path, FillerText(c.size));
        std::vector<int32_t> seen;  // m_BytesIn at the pause points after the press
        bool pressed = false;
        Probe probe(5, [&] {
            if (!dlg.Playback().Running())
                return;
            if (pressed) {
                // Only changes in BytesIn are recorded, so repeated probe calls at one pause point
                // add nothing.
                if (seen.empty() || seen.back() != dlg.Intake().BytesIn())
                    seen.push_back(dlg.Intake().BytesIn());
            } else if (dlg.Intake().BytesIn() >= 30000) {
                pressed = true;
                dlg.OnReplay();
            }
        });
        // The one extra dialog is the open dialog that ChooseAndPlay answers; the REPLAY itself
        // must add none.
        const size_t dialogsBefore = OpenDialogsShown(Dialogs()) + 1;

        ChooseAndPlay(dlg, Dialogs(), path);

        ASSERT_TRUE(pressed) << c.size;
        // Played on to the end of the chunk, then from the start again.
        const auto drop = std::adjacent_find(seen.begin(), seen.end(),
                                             [](int32_t a, int32_t b) { return b < a; });
        ASSERT_NE(drop, seen.end()) << c.size;
        EXPECT_EQ(*drop, c.chunkEnd) << c.size;
        EXPECT_EQ(*(drop + 1), 10000) << c.size;
        EXPECT_EQ(dlg.Intake().BytesIn(), static_cast<int32_t>(c.size)) << c.size;
        EXPECT_FALSE(dlg.Playback().ReplayPending()) << c.size;
        EXPECT_EQ(OpenDialogsShown(Dialogs()), dialogsBefore) << c.size;
        EXPECT_TRUE(InEndedState(dlg)) << c.size;
    }
}

TEST(PlaybackFlow, ReportFileBesideTheDataLogAndReplayWithoutIt)
{
    CVessaDlg& dlg = Dlg();
    TempFolder folder;
    const std::string path = folder.File("D.LOG");
    WriteBytes(path, FillerText(5000));
    // With a report wanted, choosing a file creates a report file beside the data log. Its name is
    // the log name with "_ReportLog_", a date-time stamp and ".LOGx". The file is closed again
    // when the playback ends.
    SetReportWanted(dlg, true);

    ChooseAndPlay(dlg, Dialogs(), path);
    SetReportWanted(dlg, false);

    EXPECT_TRUE(dlg.Report().Wanted());
    EXPECT_TRUE(std::regex_match(dlg.Report().Path(),
                                 std::regex(folder.Path() + "/D_ReportLog_20[0-9]{6}_[0-9]{6}\\.LOGx")))
        << dlg.Report().Path();
    EXPECT_TRUE(std::filesystem::is_regular_file(dlg.Report().Path()));
    EXPECT_FALSE(dlg.Report().IsOpen());
    EXPECT_FALSE(dlg.Report().IsOpen());

    // REPLAY from the Ended state: the same file again, no dialog, no report.
    const size_t dialogsBefore = OpenDialogsShown(Dialogs());
    // The number of entries in the folder is counted, so a second report file made by the REPLAY
    // would show up as a difference.
    const auto filesBefore = std::distance(std::filesystem::directory_iterator(folder.Path()),
                                           std::filesystem::directory_iterator());
    // BytesIn is set to 0, so reading 5000 again shows that the REPLAY read the whole file anew.
    dlg.Intake().SetBytesIn(0);
    dlg.OnReplay();
    EXPECT_EQ(OpenDialogsShown(Dialogs()), dialogsBefore);
    EXPECT_EQ(dlg.Intake().BytesIn(), 5000);
    EXPECT_FALSE(dlg.Report().IsOpen());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                            std::filesystem::directory_iterator()),
              filesBefore);
    EXPECT_TRUE(InEndedState(dlg));
}

TEST(PlaybackFlow, AReportThatCannotBeCreatedIsReportedAndThePlaybackRuns)
{
    CVessaDlg& dlg = Dlg();
    TempFolder folder;
    // The stamp goes before the last four characters "/abc", so the report
    // would lie in a folder "s_ReportLog_..." that does not exist.
    std::filesystem::create_directory(folder.File("s"));
    const std::string path = folder.File("s/abc");
    WriteBytes(path, FillerText(3000));
    SetReportWanted(dlg, true);
    // The messages are cleared, so Messages() holds only what this playback produced.
    Dialogs().Clear();

    ChooseAndPlay(dlg, Dialogs(), path);
    SetReportWanted(dlg, false);

    const auto messages = Dialogs().Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Open output data report log file Error #3\n" + dlg.Report().Path());
    EXPECT_FALSE(dlg.Report().IsOpen());
    EXPECT_EQ(dlg.Intake().BytesIn(), 3000);
    EXPECT_TRUE(InEndedState(dlg));
}

// A folder, a missing file and a named pipe each produce exactly one open-error message naming the
// path. Each also closes the report that was made when the file was chosen.
TEST(PlaybackFlow, UnopenablePathsShowTheOpenErrorAndEndCleanly)
{
    TempFolder folder;
    const std::string fifo = folder.File("pipe.LOG");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string paths[] = {folder.Path(), folder.File("missing.LOG"), fifo};
    for (const std::string& path : paths) {
        CVessaDlg& dlg = Dlg();
        SetReportWanted(dlg, true);
        Dialogs().Clear();

        ChooseAndPlay(dlg, Dialogs(), path);
        SetReportWanted(dlg, false);

        const auto messages = Dialogs().Messages();
        ASSERT_EQ(messages.size(), 1u) << path;
        EXPECT_EQ(messages[0], "Open input data log file Error #3\n" + path);
        // The report made at the choice is closed again.
        EXPECT_FALSE(dlg.Report().IsOpen()) << path;
        EXPECT_FALSE(dlg.Report().IsOpen()) << path;
        EXPECT_EQ(dlg.Playback().PlayFile(), nullptr) << path;
        EXPECT_TRUE(InEndedState(dlg)) << path;
    }
}

TEST(PlaybackFlow, BinaryDataAndEndlessLinesPlayToTheEndWithinTheLineBuffer)
{
    // A linear congruential generator with a fixed seed gives the same 300,000 pseudo-random bytes
    // on every run, taking bits 16 to 23 of each state.
    std::string binary;
    uint32_t state = 12345;
    for (int i = 0; i < 300000; ++i) {
        state = state * 1103515245u + 12345u;
        binary += static_cast<char>((state >> 16) & 0xFF);
    }
    // NUL bytes with a line feed at every 37th position give many short lines full of zeros.
    std::string nuls(70000, '\0');
    for (size_t i = 0; i < nuls.size(); i += 37)
        nuls[i] = '\n';
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"binary", binary},
        {"NUL bytes", nuls},
        {"5 MB without a line feed", std::string(5 * 1024 * 1024, 'L')},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        CVessaDlg& dlg = Dlg();
        const std::string path = folder.File("bad.LOG");
        WriteBytes(path, c.bytes);
        Dialogs().Clear();

        // For binary data, lines of zeros or one endless line, every byte must be counted. The
        // line buffer must end between 0 and 999 characters, with no message shown.
        ChooseAndPlay(dlg, Dialogs(), path);

        EXPECT_EQ(dlg.Intake().BytesIn(), static_cast<int32_t>(c.bytes.size())) << c.name;
        EXPECT_GE(dlg.Intake().LineLength(), 0) << c.name;
        EXPECT_LT(dlg.Intake().LineLength(), 1000) << c.name;
        EXPECT_TRUE(Dialogs().Messages().empty()) << c.name;
        EXPECT_TRUE(InEndedState(dlg)) << c.name;
    }
}

TEST(PlaybackFlow, AFileCutShortOrRemovedWhilePlayingEndsCleanly)
{
    struct Case {
        const char* name;
        bool removeInstead;
        int32_t expectedBytes;
    };
    // Cut to 150,000 bytes while the first chunk plays: the second read
    // brings 50,000 bytes, the third none. A removed file stays readable
    // through the open handle.
    const Case cases[] = {{"truncated", false, 150000}, {"removed", true, 400000}};
    TempFolder folder;
    for (const Case& c : cases) {
        CVessaDlg& dlg = Dlg();
        const std::string path = folder.File("vanishing.LOG");
        WriteBytes(path, FillerText(400000));
        bool done = false;
        // On its first call during the playback, the probe either cuts the file to 150,000 bytes
        // or removes it.
        Probe probe(5, [&] {
            if (!dlg.Playback().Running() || done)
                return;
            done = true;
            // Removing the path while the playback still holds the file open lets all 400,000
            // bytes be read.
            if (c.removeInstead)
                std::filesystem::remove(path);
            else
                ASSERT_EQ(::truncate(path.c_str(), 150000), 0);
        });
        Dialogs().Clear();

        ChooseAndPlay(dlg, Dialogs(), path);

        EXPECT_TRUE(done) << c.name;
        EXPECT_EQ(dlg.Intake().BytesIn(), c.expectedBytes) << c.name;
        EXPECT_EQ(dlg.Playback().PlayFile(), nullptr) << c.name;
        EXPECT_TRUE(Dialogs().Messages().empty()) << c.name;
        EXPECT_TRUE(InEndedState(dlg)) << c.name;
    }
}

// While connected, both the file button and REPLAY refuse with a message asking to disconnect.
// Neither opens a dialog, reads any bytes or changes the input path.
TEST(PlaybackFlow, FileButtonAndReplayRefuseWhileTheInstrumentIsConnected)
{
    CVessaDlg& dlg = Dlg();
    TempFolder folder;
    const std::string path = folder.File("connected.LOG");
    WriteBytes(path, FillerText(2000));
    dlg.Playback().SetInputPath(path);
    dlg.Intake().SetBytesIn(0);
    dlg.Connection().SetConnected(1);
    Dialogs().Clear();

    dlg.OnSelectInputFile();
    dlg.OnReplay();
    // The connection flag is cleared again before any assertion, so a failing ASSERT cannot leave
    // the window marked as connected.
    dlg.Connection().SetConnected(0);

    const auto messages = Dialogs().Messages();
    ASSERT_EQ(messages.size(), 2u);
    for (const std::string& m : messages)
        EXPECT_NE(m.find("Disconnect"), std::string::npos) << m;
    EXPECT_EQ(OpenDialogsShown(Dialogs()), 0u);
    EXPECT_EQ(dlg.Intake().BytesIn(), 0);
    EXPECT_EQ(dlg.Playback().InputPath(), path);
    // The refused REPLAY leaves no request behind for the next file choice.
    EXPECT_FALSE(dlg.Playback().ReplayPending());
    EXPECT_FALSE(dlg.Playback().Running());
}

// STEP sets stepping and a pending step. PAUSE clears stepping but keeps the pending step. STEP
// again ends the pause. PLAY clears all three flags, and STOP only marks a stop as pending.
TEST(PlaybackFlow, FlagButtons)
{
    CVessaDlg& dlg = Dlg();
    dlg.Playback().Reset();

    dlg.OnStep();
    EXPECT_TRUE(dlg.Playback().Stepping());
    EXPECT_TRUE(dlg.Playback().StepPending());
    dlg.OnPause();
    EXPECT_TRUE(dlg.Playback().Paused());
    EXPECT_FALSE(dlg.Playback().Stepping());
    EXPECT_TRUE(dlg.Playback().StepPending());
    dlg.OnStep();
    EXPECT_FALSE(dlg.Playback().Paused());
    dlg.OnPlay();
    EXPECT_FALSE(dlg.Playback().Paused());
    EXPECT_FALSE(dlg.Playback().Stepping());
    EXPECT_FALSE(dlg.Playback().StepPending());
    dlg.OnStop();
    EXPECT_TRUE(dlg.Playback().StopPending());
    // The pending stop is dropped at the end, so it cannot end a later playback on the same
    // window.
    dlg.Playback().DropStop();
}
