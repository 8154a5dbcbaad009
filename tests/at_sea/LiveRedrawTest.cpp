// Live pings on the running window: the echogram is drawn again at each
// ping (at most 20 times a second), or every two seconds when the context
// menu's "Redraw every 2 s" asks for it; the depth figure, the status strip
// and the Sensors panel show the same newest completed ping, also while the
// next ping's header has already arrived.

#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

#include "at_sea/EchogramMenu.h"
#include "at_sea/LiveInstrument.h"
#include "platform/UserSettings.h"
#include "support/MainWindowFixture.h"
#include "support/Pty.h"
#include "support/TestPaths.h"
#include "ui/ControlTable.h"

namespace {

bool Shows(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

void SetTwoSecondRedraw(CVessaDlg& dlg, bool on)
{
    if (dlg.Options().RedrawEveryTwoSeconds() != on) {
        ASSERT_TRUE(PickFromEchogramMenu(dlg, Qt::Key_2));
    }
    ASSERT_EQ(dlg.Options().RedrawEveryTwoSeconds(), on);
}

TEST(LiveRedrawWindow, EachPingIsDrawnAndAllReadoutsShowIt)
{
    CVessaDlg& dlg = StartedMainWindow();
    ASSERT_TRUE(ShowFocused(dlg));
    ConnectedInstrument();
    SetTwoSecondRedraw(dlg, false);
    const bool figureWasShown = dlg.Echogram().DepthFigureShown();
    if (!figureWasShown) {
        ASSERT_TRUE(PickFromEchogramMenu(dlg, Qt::Key_F));
    }

    for (double altitude : {7.25, 7.5, 8.75}) {
        SendPings(EchoPingAt(altitude), 1);
        char metres[16];
        std::snprintf(metres, sizeof metres, "%.2f", altitude);
        char sensors[16];
        std::snprintf(sensors, sizeof sensors, "%.3f", altitude);
        EXPECT_TRUE(WaitUntil([&] {
            dlg.ComposedDisplay();
            return dlg.Echogram().RenderedEnd() == dlg.Intake().LastPing() &&
                   dlg.Echogram().DepthFigureDrawn().depth == std::string(metres) + " m";
        })) << altitude << " drawn up to " << dlg.Echogram().RenderedEnd() << " of " << dlg.Intake().LastPing();
        EXPECT_TRUE(Shows(dlg.Echogram().StatusLineDrawn(), std::string("Altitude: ") + sensors + " m"))
            << dlg.Echogram().StatusLineDrawn();
        EXPECT_TRUE(Shows(dlg.ControlText(Id::SensorsPanel), std::string("\t\t") + sensors))
            << dlg.ControlText(Id::SensorsPanel);
    }

    // The next ping's header is in, its samples are not: every readout still
    // shows the last completed ping.
    WriteAll(ConnectedInstrument().master,
             "#DeviceID 12\r\n#Range,m 20\r\n#OutputMode 5\r\n#NSamples 3\r\n#Altitude 3.10\r\n"
             "#Temperature 9.5\r\n##DataStart\r\n10\r\n" + std::string(72, '\n'));
    EXPECT_TRUE(WaitUntil([&] { return dlg.Intake().Params().Altitude_mm == 3100.0f; }));
    dlg.ComposedDisplay();
    EXPECT_EQ(dlg.Echogram().DepthFigureDrawn().depth, "8.75 m");
    EXPECT_TRUE(Shows(dlg.Echogram().StatusLineDrawn(), "Altitude: 8.750 m"));
    EXPECT_TRUE(Shows(dlg.ControlText(Id::SensorsPanel), "\t\t8.750"));
    SendPings("20\r\n30\r\n##DataEnd\r\n", 1);
    EXPECT_TRUE(WaitUntil([&] {
        dlg.ComposedDisplay();
        return dlg.Echogram().DepthFigureDrawn().depth == "3.10 m";
    }));

    // A burst: the pings that came too soon after a redraw are drawn a
    // moment later, so the newest is never left out.
    std::string burst;
    for (int i = 0; i < 6; ++i)
        burst += EchoPingAt(5.0 + i);
    SendPings(burst, 6);
    EXPECT_TRUE(WaitUntil([&] { return dlg.Echogram().RenderedEnd() == dlg.Intake().LastPing(); }));
    EXPECT_TRUE(Shows(dlg.Echogram().StatusLineDrawn(), "Altitude: 10.000 m"));
    dlg.grab().save(QString::fromStdString(BuildDir() + "/live-redraw.png"));
    if (!figureWasShown) {
        ASSERT_TRUE(PickFromEchogramMenu(dlg, Qt::Key_F));
    }
}

TEST(LiveRedrawWindow, TheSlowMachinesOptionRedrawsEveryTwoSecondsAndIsStored)
{
    CVessaDlg& dlg = StartedMainWindow();
    ASSERT_TRUE(ShowFocused(dlg));
    ConnectedInstrument();
    SetTwoSecondRedraw(dlg, true);
    EXPECT_TRUE(UserSettings().value("Display/RedrawEvery2s").toBool());

    // The first ping after the change is drawn, the next ones of the same
    // two seconds are not.
    SendPings(EchoPingAt(6.0), 1);
    EXPECT_EQ(dlg.Echogram().RenderedEnd(), dlg.Intake().LastPing());
    SendPings(EchoPingAt(6.5) + EchoPingAt(7.0), 2);
    EXPECT_LT(dlg.Echogram().RenderedEnd(), dlg.Intake().LastPing());

    SetTwoSecondRedraw(dlg, false);
    EXPECT_FALSE(UserSettings().value("Display/RedrawEvery2s").toBool());
    SendPings(EchoPingAt(7.5), 1);
    EXPECT_TRUE(WaitUntil([&] { return dlg.Echogram().RenderedEnd() == dlg.Intake().LastPing(); }));
}

}  // namespace
