// The playback's position bar on the running window: a click in its middle
// jumps to the first ping that starts after that byte, Home goes back to the
// file's start, and the report log notes each jump between the pings before
// and after it, which are the file's own pings in its order.

#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "at_sea/LiveInstrument.h"
#include "support/MainWindowFixture.h"
#include "support/TestPaths.h"
#include "support/TextLines.h"
#include "ui/ControlTable.h"

#include "../playback/PlaybackHarness.h"

namespace {

// The ping numbers of the pings that start at or after `from` in a data log:
// a ping starts at a "#DeviceID" line, its number is its "#Ping" line's.
std::vector<int> PingsFrom(const std::string& log, size_t from)
{
    std::vector<int> pings;
    size_t at = from;
    while ((at = log.find("#DeviceID", at)) != std::string::npos) {
        if (at > 0 && log[at - 1] != '\n') {
            ++at;
            continue;
        }
        const size_t ping = log.find("\n#Ping ", at);
        if (ping == std::string::npos)
            break;
        pings.push_back(std::atoi(log.c_str() + ping + 7));
        at = ping;
    }
    return pings;
}

struct ReportPart {
    int64_t jumpTo = -1;  // the byte of the jump that starts it, -1 for the first
    std::vector<int> pings;
};

// The report cut at its jump lines.
std::vector<ReportPart> ReportParts(const std::vector<std::string>& lines)
{
    std::vector<ReportPart> parts(1);
    for (const std::string& line : lines) {
        if (line.rfind("Jump to byte ", 0) == 0)
            parts.push_back({std::atoll(line.c_str() + 13), {}});
        else if (line.rfind("Ping ", 0) == 0)
            parts.back().pings.push_back(std::atoi(line.c_str() + 5));
    }
    return parts;
}

// Whether the report has a ping's line after a jump line.
bool PingReportedAfterJump(const std::string& report)
{
    const size_t jump = report.find("Jump to byte");
    return jump != std::string::npos && report.find("Ping ", jump) != std::string::npos;
}

// True when `part` is a run of the file's pings, in the file's order.
bool IsRunOf(const std::vector<int>& part, const std::vector<int>& file, size_t start)
{
    if (start + part.size() > file.size())
        return false;
    for (size_t i = 0; i < part.size(); ++i)
        if (part[i] != file[start + i])
            return false;
    return true;
}

TEST(PlaybackSeekWindow, AClickInTheMiddleAndHomeJumpAndTheReportNotesBoth)
{
    CVessaDlg& dlg = StartedMainWindow();
    ASSERT_TRUE(ShowFocused(dlg));
    DisconnectInstrument();
    TempFolder folder;
    const std::string log = ReadBytes(SampleLogPath());
    ASSERT_GT(log.size(), 100000u);
    const std::string played = folder.File("survey.log");
    WriteBytes(played, log);
    const std::vector<int> filePings = PingsFrom(log, 0);
    ASSERT_GT(filePings.size(), 50u);

    auto* bar = dlg.findChild<QSlider*>(QStringLiteral("playbackPosition"));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isHidden());

    // The speed menu has its own test; here the pace only keeps the run short.
    // The shared window gets its speed and report choice back.
    const struct Restore {
        CVessaDlg& dlg;
        int32_t speed;
        ~Restore()
        {
            dlg.Playback().SetSpeed(speed);
            SetReportWanted(dlg, false);
        }
    } restore{dlg, dlg.Playback().Speed()};
    dlg.Playback().SetSpeed(20);
    SetReportWanted(dlg, true);

    // Acts where the playback lets the window work: clicks the bar's middle,
    // pauses after the jump, presses Home while paused, then resumes.
    enum { Starting, Jumped, Paused, Homed, Resumed } step = Starting;
    bool barShown = false;
    // The report beside the played file (flushed per line).
    auto reportText = [&] {
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            if (entry.path().string() != played)
                return ReadBytes(entry.path().string());
        return std::string();
    };
    Probe probe(20, [&] {
        if (!dlg.Playback().Running())
            return;
        barShown |= bar->isVisible();
        const std::string console = dlg.ConsoleText();
        if (step == Starting && dlg.Intake().Params().Ping > filePings.front()) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() / 2));
            step = Jumped;
        } else if (step == Jumped && console.find(">> Playback jump to byte") != std::string::npos &&
                   PingReportedAfterJump(reportText())) {
            QTest::keyClick(bar, Qt::Key_Space);
            step = Paused;
        } else if (step == Paused && dlg.Playback().Paused()) {
            dlg.grab().save(QString::fromStdString(BuildDir() + "/playback-position.png"));
            QTest::keyClick(bar, Qt::Key_Home);
            step = Homed;
        } else if (step == Homed && !dlg.Playback().SeekPending()) {
            QTest::keyClick(bar, Qt::Key_Space);
            step = Resumed;
        }
    });
    StartedDialogs().fileAnswers.push_back(played);
    QTest::mouseClick(dlg.Button(Id::SelectInputFile), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return InEndedState(dlg); }, std::chrono::seconds(60)));
    EXPECT_EQ(step, Resumed);
    EXPECT_TRUE(barShown);
    EXPECT_TRUE(bar->isHidden());

    std::string report;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        if (entry.path().string() != played)
            report = entry.path().string();
    ASSERT_FALSE(report.empty());
    const std::vector<ReportPart> parts = ReportParts(SplitLines(ReadBytes(report)));
    ASSERT_EQ(parts.size(), 3u) << ReadBytes(report).substr(0, 2000);

    // Before the first jump: the file's pings from its start (the last one
    // may have been cut by the jump).
    EXPECT_TRUE(IsRunOf(parts[0].pings, filePings, 0));

    // The click's byte lies near the middle; the pings after it are those
    // that start at or after it.
    const int64_t middle = static_cast<int64_t>(log.size()) / 2;
    EXPECT_NEAR(static_cast<double>(parts[1].jumpTo), static_cast<double>(middle), log.size() * 0.05);
    const std::vector<int> afterJump = PingsFrom(log, static_cast<size_t>(parts[1].jumpTo));
    ASSERT_FALSE(afterJump.empty());
    ASSERT_FALSE(parts[1].pings.empty());
    EXPECT_TRUE(IsRunOf(parts[1].pings, afterJump, 0)) << parts[1].pings.front();

    // Home: the whole file again, to its last ping, where the echogram ends.
    EXPECT_EQ(parts[2].jumpTo, 0);
    EXPECT_EQ(parts[2].pings, filePings);
    EXPECT_EQ(dlg.Intake().Params().Ping, filePings.back());
}

}  // namespace
