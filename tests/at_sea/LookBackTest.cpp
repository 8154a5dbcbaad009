// Looking back on the running window: the wheel, the arrows and a drag on the
// echogram scroll through the stored pings while new ones keep arriving, the
// status strip says so, the pointer reads the pings shown, and End or the
// context menu's "Back to live" return.

#include <QApplication>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <string>

#include "at_sea/EchogramMenu.h"
#include "at_sea/LiveInstrument.h"
#include "at_sea/StatusStrip.h"
#include "support/MainWindowFixture.h"
#include "support/TestPaths.h"
#include "ui/ControlTable.h"

namespace {

const QPoint kOnEchogram(300, 200);

void Wheel(QWidget* display, int delta)
{
    QWheelEvent wheel(QPointF(kOnEchogram), QPointF(display->mapToGlobal(kOnEchogram)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(display, &wheel);
}

const QRgb kBlue = qRgb(20, 60, 150);

TEST(LookBackWindow, WheelArrowsDragAndBackToLive)
{
    CVessaDlg& dlg = StartedMainWindow();
    ASSERT_TRUE(ShowFocused(dlg));
    TypeIntoList(dlg, Id::DisplayRange, "Auto Range");
    ConnectedInstrument();

    // More pings than the screen shows, numbered from 1000 on.
    const int32_t first = dlg.Intake().LastPing();
    int number = 1000;
    while (dlg.Intake().LastPing() < first + 700) {
        std::string chunk;
        for (int i = 0; i < 100; ++i)
            chunk += RampPing(number++);
        SendPings(chunk, 100);
    }
    const auto numberShownNewest = [&] { return 1000 + (dlg.ShownEnd() - 1 - first); };
    const int32_t newest = dlg.Intake().LastPing();
    QWidget* display = dlg.Control(Id::Display);
    QTest::mouseClick(display, Qt::LeftButton, {}, kOnEchogram);
    ASSERT_TRUE(display->hasFocus());
    EXPECT_FALSE(dlg.LookingBack());

    Wheel(display, 120);
    EXPECT_TRUE(dlg.LookingBack());
    EXPECT_EQ(dlg.ShownEnd(), newest - 10);
    QTest::keyClick(display, Qt::Key_Left);
    EXPECT_EQ(dlg.ShownEnd(), newest - 11);
    QTest::keyClick(display, Qt::Key_Right);
    EXPECT_EQ(dlg.ShownEnd(), newest - 10);
    QTest::mousePress(display, Qt::LeftButton, {}, kOnEchogram);
    QTest::mouseMove(display, kOnEchogram + QPoint(30, 0));
    QTest::mouseRelease(display, Qt::LeftButton, {}, kOnEchogram + QPoint(30, 0));
    EXPECT_EQ(dlg.ShownEnd(), newest - 40);

    // New pings are taken and logged; the view stays on the same pings.
    SendPings(RampPing(number) + RampPing(number + 1), 2);
    EXPECT_EQ(dlg.ShownEnd(), newest - 40);
    dlg.RenderEchogram();
    EXPECT_EQ(dlg.LookBackText(), "Looking back 42 pings (End: back to live)");
    EXPECT_EQ(StatusStripPixel(dlg), kBlue);
    const std::string readout = [&] {
        QTest::mouseMove(display, QPoint(kDisplayWidth - 152, 243));
        QTest::mouseMove(display, QPoint(kDisplayWidth - 151, 244));
        return dlg.PointerReadoutShown();
    }();
    EXPECT_EQ(readout.rfind("Ping " + std::to_string(numberShownNewest()) + "  ", 0), 0u) << readout;
    dlg.grab().save(QString::fromStdString(BuildDir() + "/looking-back.png"));

    QTest::keyClick(display, Qt::Key_End);
    EXPECT_FALSE(dlg.LookingBack());
    EXPECT_EQ(dlg.ShownEnd(), dlg.Intake().LastPing());
    EXPECT_NE(StatusStripPixel(dlg), kBlue);

    // The context menu's way back.
    Wheel(display, 240);
    EXPECT_EQ(dlg.ShownEnd(), dlg.Intake().LastPing() - 20);
    EXPECT_TRUE(PickFromEchogramMenu(dlg, Qt::Key_B));
    EXPECT_FALSE(dlg.LookingBack());
}

}  // namespace
