// Notices on the running window: the input overflow told once per
// connection (a console line while another box is open), and the end of a
// playback on a line of its own after the per-ping debug text.

#include <QDialog>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

#include "at_sea/LiveInstrument.h"
#include "serial/ChannelOwner.h"
#include "serial/SerialMessages.h"
#include "support/MainWindowFixture.h"
#include "support/TestHooks.h"
#include "ui/ControlTable.h"

#include "../playback/PlaybackHarness.h"

namespace {

size_t OverflowBoxes(const ScriptedDialogs& dialogs)
{
    size_t count = 0;
    for (const std::string& text : dialogs.Messages())
        count += text == kOverflowMessage;
    return count;
}

// The channel's report, as its watch thread hands it to the window.
void ReportOverflow(CVessaDlg& dlg)
{
    static_cast<ChannelOwner&>(dlg).ChannelMessage(kSerialMessageTitle, kOverflowMessage);
}

TEST(ConsoleNoticesWindow, TheOverflowIsToldOncePerConnection)
{
    CVessaDlg& dlg = StartedMainWindow();
    ScriptedDialogs& dialogs = StartedDialogs();
    ASSERT_TRUE(ShowFocused(dlg));
    DisconnectInstrument();
    ConnectedInstrument();
    dialogs.Clear();
    for (int i = 0; i < 3; ++i)
        ReportOverflow(dlg);
    EXPECT_EQ(OverflowBoxes(dialogs), 1u);

    // The next connection tells it again; over a box already open, in the
    // console.
    DisconnectInstrument();
    ConnectedInstrument();
    QDialog open(&dlg);
    open.setWindowModality(Qt::ApplicationModal);
    open.show();
    ASSERT_TRUE(WaitUntil([&] { return open.isVisible(); }));
    const size_t consoleBefore = dlg.ConsoleText().size();
    ReportOverflow(dlg);
    ReportOverflow(dlg);
    open.hide();
    EXPECT_EQ(OverflowBoxes(dialogs), 1u);
    const std::string console = dlg.ConsoleText().substr(consoleBefore);
    EXPECT_EQ(CountOf(console, ">> Input buffer overflow! m_QueueRead FULL![3]! CPU is very busy\r\n"), 1u)
        << console;
    DisconnectInstrument();
}

TEST(ConsoleNoticesWindow, PlaybackEndedOnALineOfItsOwn)
{
    CVessaDlg& dlg = StartedMainWindow();
    ASSERT_TRUE(ShowFocused(dlg));
    DisconnectInstrument();
    // "vko" in the Data Output field shows the debug controls and the debug
    // text of each ping, which ends its line open.
    TypeIntoList(dlg, Id::DataOutput, "vko");
    ASSERT_EQ(dlg.Switches().DebugButtons(), 1);
    TempFolder folder;
    WriteBytes(folder.File("two.log"), RampPing(1) + RampPing(2));
    StartedDialogs().fileAnswers.push_back(folder.File("two.log"));
    QTest::mouseClick(dlg.Button(Id::SelectInputFile), Qt::LeftButton);
    ASSERT_TRUE(InEndedState(dlg));
    const std::string console = dlg.ConsoleText();
    const std::string ended = ">> Playback ended: " + folder.File("two.log") + ", 2 pings shown\r\n";
    const size_t at = console.find(ended);
    ASSERT_NE(at, std::string::npos) << console.substr(console.size() - 400);
    EXPECT_EQ(console.substr(at - 2, 2), "\r\n") << console.substr(at - 200, 200 + ended.size());
    TypeIntoList(dlg, Id::DataOutput, "vko");
    EXPECT_EQ(dlg.Switches().DebugButtons(), 0);
    TypeIntoList(dlg, Id::DataOutput, "Max  Amplitude");
}

}  // namespace
