// The pointer readout on the running window: the mouse over the newest
// column of a live and of a played ping reads its number, time, the depth on
// the axis and the sample there; off the pings the box hides.

#include <QTest>

#include <gtest/gtest.h>

#include <string>

#include "at_sea/LiveInstrument.h"
#include "support/MainWindowFixture.h"
#include "support/TestPaths.h"
#include "ui/ControlTable.h"

#include "../playback/PlaybackHarness.h"

namespace {

constexpr int kNewestColumn = kDisplayWidth - 151;
// 10 m on the 20 m axis: (488 - 60) / 2 rows below the top at 30.
constexpr int kTenMetres = 30 + 214;

std::string ReadoutAt(CVessaDlg& dlg, int x, int y)
{
    // From a pixel beside it: a move to where the pointer already is (a case
    // before may have left it there) is no move.
    QTest::mouseMove(dlg.Control(Id::Display), QPoint(x - 1, y - 1));
    QTest::mouseMove(dlg.Control(Id::Display), QPoint(x, y));
    QCoreApplication::processEvents();
    return dlg.PointerReadoutShown();
}

TEST(PointerReadoutWindow, LiveAndPlayedPings)
{
    CVessaDlg& dlg = StartedMainWindow();
    ASSERT_TRUE(ShowFocused(dlg));
    TypeIntoList(dlg, Id::DisplayRange, "Auto Range");

    ConnectedInstrument();
    SendPings(RampPing(77, ""), 1);
    std::string shown = ReadoutAt(dlg, kNewestColumn, kTenMetres);
    EXPECT_EQ(shown.rfind("Ping 77  ", 0), 0u) << shown;
    EXPECT_NE(shown.find("  10.00 m  amplitude 490"), std::string::npos) << shown;
    dlg.grab().save(QString::fromStdString(BuildDir() + "/pointer-readout.png"));
    // Off the echogram (the colour bar), the box hides.
    EXPECT_EQ(ReadoutAt(dlg, kDisplayWidth - 40, kTenMetres), "");

    DisconnectInstrument();
    TempFolder folder;
    WriteBytes(folder.File("ramp.log"), RampPing(5, "20261213 14:03:21.00") +
                                            RampPing(6, "20261213 14:03:22.00"));
    StartedDialogs().fileAnswers.push_back(folder.File("ramp.log"));
    QTest::mouseClick(dlg.Button(Id::SelectInputFile), Qt::LeftButton);
    ASSERT_TRUE(InEndedState(dlg));
    shown = ReadoutAt(dlg, kNewestColumn, 30 + 107);
    EXPECT_EQ(shown, "Ping 6  14:03:22  5.00 m  amplitude 240");
    shown = ReadoutAt(dlg, kNewestColumn - 1, kTenMetres);
    EXPECT_EQ(shown, "Ping 5  14:03:21  10.00 m  amplitude 490");
}

// A still pointer: the box follows the pings that scroll under it, and the
// one a look-back brings there and End takes away again.
TEST(PointerReadoutWindow, AStillPointerFollowsThePicture)
{
    CVessaDlg& dlg = StartedMainWindow();
    ASSERT_TRUE(ShowFocused(dlg));
    TypeIntoList(dlg, Id::DisplayRange, "Auto Range");
    ConnectedInstrument();
    // Looking back needs more pings in the store than the echogram has
    // columns, whichever tests ran before.
    std::string filler;
    int fillers = 0;
    for (int32_t ping = dlg.Intake().LastPing(); ping < 900; ++ping, ++fillers)
        filler += EchoPingAt(6.0);
    if (fillers > 0)
        SendPings(filler, fillers);
    SendPings(RampPing(2316) + RampPing(2317) + RampPing(2318), 3);
    QWidget* display = dlg.Control(Id::Display);
    QTest::mouseClick(display, Qt::LeftButton, {}, QPoint(kNewestColumn, kTenMetres));
    const auto pingShown = [&] {
        const std::string shown = dlg.PointerReadoutShown();
        return shown.substr(0, shown.find("  "));
    };
    ASSERT_EQ(ReadoutAt(dlg, kNewestColumn, kTenMetres).substr(0, 9), "Ping 2318");

    SendPings(RampPing(2319), 1);
    EXPECT_TRUE(WaitUntil([&] { return pingShown() == "Ping 2319"; })) << dlg.PointerReadoutShown();
    // Left looks one ping back: the column under the pointer shows 2318.
    QTest::keyClick(display, Qt::Key_Left);
    ASSERT_TRUE(dlg.LookingBack());
    EXPECT_EQ(pingShown(), "Ping 2318");
    QTest::keyClick(display, Qt::Key_End);
    ASSERT_FALSE(dlg.LookingBack());
    EXPECT_EQ(pingShown(), "Ping 2319");
}

}  // namespace
