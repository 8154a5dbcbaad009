// The large depth figure on the running window: switched on from the context
// menu, stored, following live pings (two decimals, "no bottom"), drawn in the
// echogram's corner, and switched off again.

#include <QApplication>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

#include "at_sea/EchogramMenu.h"
#include "at_sea/LiveInstrument.h"
#include "platform/UserSettings.h"
#include "support/MainWindowFixture.h"
#include "support/TestPaths.h"
#include "ui/ControlTable.h"

namespace {

// Right click on the echogram, then the "Depth figure" entry by its key.
void ToggleFromMenu(CVessaDlg& dlg)
{
    ASSERT_TRUE(PickFromEchogramMenu(dlg, Qt::Key_F));
}

// White pixels of the figure's digits inside its dark box.
int WhitePixelsInCorner(CVessaDlg& dlg)
{
    const QImage shown = dlg.ComposedDisplay();
    int count = 0;
    for (int y = 36; y < 110; ++y)
        for (int x = 46; x < 260; ++x)
            count += shown.pixel(x, y) == qRgb(255, 255, 255);
    return count;
}

TEST(DepthFigureWindow, OnFromTheMenuFollowsThePingsAndOffAgain)
{
    CVessaDlg& dlg = StartedMainWindow();
    ASSERT_TRUE(ShowFocused(dlg));
    ConnectedInstrument();
    if (dlg.Echogram().DepthFigureShown())
        ToggleFromMenu(dlg);
    const int whiteBefore = WhitePixelsInCorner(dlg);

    ToggleFromMenu(dlg);
    EXPECT_TRUE(dlg.Echogram().DepthFigureShown());
    EXPECT_TRUE(UserSettings().value("Display/DepthFigure").toBool());

    SendPings(EchoPingAt(8.23), 1);
    EXPECT_TRUE(WaitUntil([&] {
        dlg.ComposedDisplay();
        return dlg.Echogram().DepthFigureDrawn().depth == "8.23 m";
    })) << dlg.Echogram().DepthFigureDrawn().depth;
    EXPECT_EQ(dlg.Echogram().DepthFigureDrawn().temperature, "9.5\xB0" "C");
    EXPECT_GT(WhitePixelsInCorner(dlg), whiteBefore + 200);
    dlg.grab().save(QString::fromStdString(BuildDir() + "/depth-figure.png"));

    // An altitude of 0 (nothing found) is no depth.
    SendPings(EchoPingAt(0.0), 1);
    EXPECT_TRUE(WaitUntil([&] {
        dlg.ComposedDisplay();
        return dlg.Echogram().DepthFigureDrawn().depth == "no bottom";
    })) << dlg.Echogram().DepthFigureDrawn().depth;

    ToggleFromMenu(dlg);
    EXPECT_FALSE(dlg.Echogram().DepthFigureShown());
    EXPECT_FALSE(UserSettings().value("Display/DepthFigure").toBool());
    dlg.ComposedDisplay();
    EXPECT_EQ(dlg.Echogram().DepthFigureDrawn().depth, "");
}

}  // namespace
