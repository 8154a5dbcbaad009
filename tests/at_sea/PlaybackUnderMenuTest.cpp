// The echogram's context menu opened during a playback: the pings go on
// while it is open, and Escape closes the menu only.

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

#include "at_sea/LiveInstrument.h"
#include "support/MainWindowFixture.h"
#include "support/TestPaths.h"
#include "ui/ControlTable.h"

#include "../playback/PlaybackHarness.h"

namespace {

TEST(PlaybackUnderMenuWindow, PingsGoOnWhileTheMenuIsOpen)
{
    CVessaDlg& dlg = StartedMainWindow();
    ScriptedDialogs& dialogs = StartedDialogs();
    ASSERT_TRUE(ShowFocused(dlg));
    DisconnectInstrument();
    TempFolder folder;
    std::string log;
    for (int n = 1; n <= 300; ++n)
        log += RampPing(n);
    WriteBytes(folder.File("long.log"), log);
    dialogs.Clear();

    // Opens the menu with a right click once the playback runs; while it is
    // open, counts the pings played; closes it with Escape after five.
    // A menu that holds the playback is closed after 5 s without them, so
    // the case fails instead of waiting for good.
    enum { Starting, MenuAsked, MenuOpen, Closed, GaveUp } step = Starting;
    int32_t pingsAtOpen = 0;
    int pingsUnderMenu = 0;
    int probesOpen = 0;
    bool requested = false;
    Probe probe(20, [&] {
        if (!dlg.Playback().Running())
            return;
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (step == Starting && dlg.Intake().Params().Ping >= 3) {
            step = MenuAsked;
            QTest::mouseClick(dlg.Control(Id::Display), Qt::RightButton, {}, QPoint(300, 200));
        } else if (step == MenuAsked && !menu && !requested) {
            // The platform did not turn the click into a context menu request.
            requested = true;
            QWidget* display = dlg.Control(Id::Display);
            QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(300, 200),
                                      display->mapToGlobal(QPoint(300, 200)));
            QApplication::sendEvent(display, &request);
        } else if (step == MenuAsked && menu) {
            step = MenuOpen;
            pingsAtOpen = dlg.Intake().LastPing();
        } else if (step == MenuOpen && menu) {
            pingsUnderMenu = dlg.Intake().LastPing() - pingsAtOpen;
            if (pingsUnderMenu >= 5 || ++probesOpen > 250) {
                dlg.grab().save(QString::fromStdString(BuildDir() + "/playback-under-menu.png"));
                QTest::keyClick(menu, Qt::Key_Escape);
                step = pingsUnderMenu >= 5 ? Closed : GaveUp;
            }
        }
    });
    dialogs.fileAnswers.push_back(folder.File("long.log"));
    QTest::mouseClick(dlg.Button(Id::SelectInputFile), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return InEndedState(dlg); }, std::chrono::seconds(60)));
    EXPECT_EQ(step, Closed);
    EXPECT_GE(pingsUnderMenu, 5);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // Escape closed the menu, not the program.
    EXPECT_TRUE(dlg.isVisible());
    for (const auto& shown : dialogs.shown)
        EXPECT_NE(shown.kind, "question");
}

}  // namespace
