// Leaving the running window: while recording or playing, Escape, the Exit
// button and the close box ask first, and No leaves everything running;
// Escape that closes a drop-down or the note window closes only that.

#include <QAbstractItemView>
#include <QComboBox>
#include <QInputDialog>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "at_sea/LiveInstrument.h"
#include "support/MainWindowFixture.h"
#include "support/TestPaths.h"
#include "ui/ControlTable.h"

#include "../playback/PlaybackHarness.h"

namespace {

// Counts only entries of kind "question", so other kinds of scripted dialog shown at the same time
// do not count as an exit question.
size_t QuestionsAsked(const ScriptedDialogs& dialogs)
{
    size_t count = 0;
    for (const auto& shown : dialogs.shown)
        count += shown.kind == "question";
    return count;
}

// The left click comes first, at the point the menu helper also uses, so Escape follows a click on
// the echogram as an operator's would.
void PressEscapeOnTheEchogram(CVessaDlg& dlg)
{
    QWidget* display = dlg.Control(Id::Display);
    QTest::mouseClick(display, Qt::LeftButton, {}, QPoint(300, 200));
    QTest::keyClick(display, Qt::Key_Escape);
}

TEST(ExitQuestionWindow, WhileRecordingEachWayOutAsksAndNoKeepsRecording)
{
    CVessaDlg& dlg = StartedMainWindow();
    ScriptedDialogs& dialogs = StartedDialogs();
    ASSERT_TRUE(ShowFocused(dlg));
    ConnectedInstrument();
    ASSERT_TRUE(dlg.Log().IsOpen());
    // The question names only the log's file name, not its folder.
    const std::string question = "Recording to " +
                                 std::filesystem::path(dlg.Log().LogPath()).filename().string() +
                                 ". Stop and exit?";
    // defaultYes is the button the question must preselect: No for Escape on the echogram, Yes for
    // the Exit button and the close box.
    const struct {
        const char* way;
        bool defaultYes;
        void (*act)(CVessaDlg&);
    } ways[] = {
        {"Escape on the echogram", false, PressEscapeOnTheEchogram},
        {"Exit button", true,
         [](CVessaDlg& d) { QTest::mouseClick(d.Button(Id::Exit), Qt::LeftButton); }},
        {"close box", true, [](CVessaDlg& d) { d.close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        // Each way starts with an empty record, no remembered default and exactly one No queued.
        dialogs.Clear();
        dialogs.lastDefaultYes.reset();
        dialogs.yesNoAnswers.push_back(false);
        const std::string consoleBefore = dlg.ConsoleText();
        way.act(dlg);
        // ASSERT ends the test here on a count other than one, so back() below is never called on
        // an empty list.
        ASSERT_EQ(QuestionsAsked(dialogs), 1u);
        EXPECT_EQ(dialogs.shown.back().text, question);
        EXPECT_EQ(dialogs.lastDefaultYes, way.defaultYes);
        EXPECT_TRUE(dlg.isVisible());
        // After No the quit request stays 0, the connection 1 and the log open, and no "Exit!"
        // appears past the console text present before this way.
        EXPECT_EQ(dlg.Connection().QuitRequest(), 0);
        EXPECT_EQ(dlg.Connection().Connected(), 1);
        EXPECT_TRUE(dlg.Log().IsOpen());
        EXPECT_EQ(dlg.ConsoleText().find("Exit!", consoleBefore.size()), std::string::npos);
    }
    // Still recording: the next ping is taken and logged.
    const auto sizeBefore = std::filesystem::file_size(dlg.Log().LogPath());
    SendPings(EchoPingAt(7.0), 1);
    EXPECT_TRUE(WaitUntil([&] { return std::filesystem::file_size(dlg.Log().LogPath()) > sizeBefore; }));
    DisconnectInstrument();
}

TEST(ExitQuestionWindow, EscapeInADropDownOrTheNoteWindowClosesOnlyThat)
{
    CVessaDlg& dlg = StartedMainWindow();
    ScriptedDialogs& dialogs = StartedDialogs();
    ASSERT_TRUE(ShowFocused(dlg));
    ConnectedInstrument();
    SendPings(RampPing(41), 1);
    // Cleared after the ping, so only dialogs caused by the two Escapes below are counted.
    dialogs.Clear();

    QComboBox* palette = dlg.List(Id::ColorPalette);
    palette->showPopup();
    QWidget* popup = palette->view();
    // The popup's list view shows and hides through the event loop, so visibility is polled, not
    // checked at once.
    ASSERT_TRUE(WaitUntil([&] { return popup->isVisible(); }));
    QTest::keyClick(popup, Qt::Key_Escape);
    EXPECT_TRUE(WaitUntil([&] { return !popup->isVisible(); }));

    QTest::keyClick(dlg.Control(Id::Display), Qt::Key_F2);
    QInputDialog* note = nullptr;
    // Keeps the last visible "eventNote" window that F2 opened.
    ASSERT_TRUE(WaitUntil([&] {
        for (QInputDialog* d : dlg.findChildren<QInputDialog*>("eventNote"))
            if (d->isVisible())
                note = d;
        return note != nullptr;
    }));
    QTest::keyClick(note, Qt::Key_Escape);
    // Passes when no "eventNote" window is visible, whether it was hidden or destroyed.
    EXPECT_TRUE(WaitUntil([&] {
        for (QInputDialog* d : dlg.findChildren<QInputDialog*>("eventNote"))
            if (d->isVisible())
                return false;
        return true;
    }));

    // Neither Escape may reach the window's exit question or drop the connection.
    EXPECT_EQ(QuestionsAsked(dialogs), 0u);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.Connection().Connected(), 1);
    DisconnectInstrument();
}

// During a playback Escape names the played file; No plays on to the end,
// Yes leaves the program, which ends the playback.
TEST(ExitQuestionWindow, EscapeDuringAPlayback)
{
    CVessaDlg& dlg = StartedMainWindow();
    ScriptedDialogs& dialogs = StartedDialogs();
    ASSERT_TRUE(ShowFocused(dlg));
    // Playback needs the instrument disconnected.
    DisconnectInstrument();
    TempFolder folder;
    std::string log;
    // Sixty pings make the playback long enough for Escape to come after ping 5 while pings
    // remain.
    for (int n = 1; n <= 60; ++n)
        log += RampPing(n);
    WriteBytes(folder.File("survey.log"), log);

    // No runs first because Yes hides the window and ends the program's running state.
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        dialogs.Clear();
        dialogs.yesNoAnswers.push_back(yes);
        bool pressed = false;
        // Presses Escape at most once, only while the playback runs and after the intake has
        // reached ping 5; `pressed` also proves below that it fired.
        Probe probe(20, [&] {
            if (pressed || !dlg.Playback().Running() || dlg.Intake().Params().Ping < 5)
                return;
            pressed = true;
            QTest::keyClick(dlg.Control(Id::Display), Qt::Key_Escape);
        });
        const int before = dlg.Intake().LastPing();
        const size_t consoleBefore = dlg.ConsoleText().size();
        dialogs.fileAnswers.push_back(folder.File("survey.log"));
        QTest::mouseClick(dlg.Button(Id::SelectInputFile), Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([&] { return !dlg.Playback().Running(); }, std::chrono::seconds(60)));
        ASSERT_TRUE(pressed);
        ASSERT_EQ(QuestionsAsked(dialogs), 1u);
        EXPECT_EQ(dialogs.shown.back().text, "Playing survey.log. Stop and exit?");
        EXPECT_EQ(dialogs.lastDefaultYes, false);
        if (!yes) {
            // After No the whole file plays: 60 pings past the count taken before the playback.
            EXPECT_EQ(dlg.Intake().LastPing() - before, 60);
            EXPECT_TRUE(dlg.isVisible());
        } else {
            // After Yes fewer than 60 pings arrive, the window is hidden and the console shows the
            // port closing followed by "Exit!".
            EXPECT_LT(dlg.Intake().LastPing() - before, 60);
            EXPECT_FALSE(dlg.isVisible());
            EXPECT_NE(dlg.ConsoleText().find("Close serial port.\r\nExit!\r\n", consoleBefore),
                      std::string::npos);
        }
    }
    // Back to the window for the cases after this one.
    dlg.Connection().ClearQuitRequest();
    ASSERT_TRUE(ShowFocused(dlg));
}

}  // namespace
