// The top bar lamp on the running window: the data log's name and growing
// size while connected, and a playback's state as Space pauses and resumes it.

#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "at_sea/LiveInstrument.h"
#include "support/MainWindowFixture.h"
#include "support/TestPaths.h"
#include "ui/ControlTable.h"

#include "../playback/PlaybackHarness.h"

namespace {

TEST(StatusLampWindow, NamesTheLogAndItsGrowingSize)
{
    CVessaDlg& dlg = StartedMainWindow();
    ASSERT_TRUE(ShowFocused(dlg));
    ConnectedInstrument();
    ASSERT_TRUE(dlg.Log().IsOpen());
    // The lamp must start with "REC", two spaces, the open log's file name and two more spaces;
    // the size is whatever follows this prefix.
    const std::string name = std::filesystem::path(dlg.Log().LogPath()).filename().string();
    const std::string prefix = "REC  " + name + "  ";
    // The lamp is polled rather than read once, since it need not show the log yet right after the
    // connect.
    ASSERT_TRUE(WaitUntil([&] { return dlg.StatusLampShown().rfind(prefix, 0) == 0; }))
        << dlg.StatusLampShown();
    // Any change after the 20 pings must keep the prefix, so only the size part after the name can
    // account for it.
    const std::string before = dlg.StatusLampShown();
    std::string pings;
    for (int i = 0; i < 20; ++i)
        pings += EchoPingAt(8.0);
    SendPings(pings, 20);
    EXPECT_TRUE(WaitUntil([&] {
        return dlg.StatusLampShown() != before && dlg.StatusLampShown().rfind(prefix, 0) == 0;
    })) << before;
    dlg.grab().save(QString::fromStdString(BuildDir() + "/status-lamp.png"));
}

TEST(StatusLampWindow, PlaybackStateFollowsSpace)
{
    CVessaDlg& dlg = StartedMainWindow();
    ASSERT_TRUE(ShowFocused(dlg));
    DisconnectInstrument();
    TempFolder folder;
    std::string log;
    for (int i = 0; i < 40; ++i)
        log += EchoPingAt(6.0);
    WriteBytes(folder.File("short.log"), log);

    // Acts at the playback's pause points: Space on the echogram pauses once
    // the lamp says PLAYING, and resumes once it says PAUSED.
    std::set<std::string> seen;
    enum { Starting, Playing, Paused, Resumed } step = Starting;
    // Each call does nothing unless the playback is running, and moves the step machine on at most
    // one step, so each Space waits for the lamp text it answers.
    Probe probe(20, [&] {
        if (!dlg.Playback().Running())
            return;
        const std::string lamp = dlg.StatusLampShown();
        seen.insert(lamp);
        QWidget* display = dlg.Control(Id::Display);
        if (step == Starting) {
            // The first running call clicks the echogram once before any Space is sent to it.
            QTest::mouseClick(display, Qt::LeftButton, {}, QPoint(300, 200));
            step = Playing;
        } else if (step == Playing && lamp.find("PLAYING 1x") != std::string::npos) {
            QTest::keyClick(display, Qt::Key_Space);
            step = Paused;
        } else if (step == Paused && lamp.find("PAUSED") != std::string::npos) {
            QTest::keyClick(display, Qt::Key_Space);
            step = Resumed;
        }
    });
    // The answer is queued before the click so that the scripted file dialog returns the short
    // log.
    StartedDialogs().fileAnswers.push_back(folder.File("short.log"));
    QTest::mouseClick(dlg.Button(Id::SelectInputFile), Qt::LeftButton);
    ASSERT_TRUE(InEndedState(dlg)) << dlg.ConsoleText().substr(dlg.ConsoleText().size() - 400)
                                   << dlg.Button(Id::SelectInputFile)->isEnabled();
    EXPECT_EQ(step, Resumed);
    // seen keeps each distinct lamp text from the probe, so both states only need to have shown at
    // some moment.
    bool playing = false, paused = false;
    for (const std::string& text : seen) {
        playing |= text.find("PLAYING 1x") != std::string::npos;
        paused |= text.find("PAUSED") != std::string::npos;
    }
    EXPECT_TRUE(playing && paused);
    // After the end, "PLAY" also catches "PLAYING", so neither playback text may remain on the
    // lamp.
    EXPECT_TRUE(WaitUntil([&] { return dlg.StatusLampShown().find("PLAY") == std::string::npos; }));
}

}  // namespace
