// A connected instrument that falls silent on the running window: after a
// few ping intervals (at least 3 s) the status strip reads "NO DATA for N s"
// in red, the depth figure "-- m", one console line and one bell; the next
// ping clears it. An instrument whose line vanishes shows the same.

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "at_sea/EchogramMenu.h"
#include "at_sea/LiveInstrument.h"
#include "at_sea/StatusStrip.h"
#include "support/MainWindowFixture.h"
#include "support/Pty.h"
#include "support/TestPaths.h"
#include "ui/ControlTable.h"

namespace {

const QRgb kRed = qRgb(200, 0, 0);

bool StripSaysNoData(CVessaDlg& dlg)
{
    return dlg.Echogram().AlarmText().rfind("NO DATA for ", 0) == 0;
}

// Shows the depth figure for one test and switches it back as it was.
class DepthFigureOn {
public:
    explicit DepthFigureOn(CVessaDlg& dlg) : m_Dlg(dlg), m_WasShown(dlg.Echogram().DepthFigureShown())
    {
        if (!m_WasShown) {
            EXPECT_TRUE(PickFromEchogramMenu(m_Dlg, Qt::Key_F));
        }
    }
    ~DepthFigureOn()
    {
        if (!m_WasShown) {
            EXPECT_TRUE(PickFromEchogramMenu(m_Dlg, Qt::Key_F));
        }
    }

private:
    CVessaDlg& m_Dlg;
    bool m_WasShown;
};

TEST(SilenceWindow, ASilentInstrumentShowsNoDataAndTheNextPingClearsIt)
{
    CVessaDlg& dlg = StartedMainWindow();
    ASSERT_TRUE(ShowFocused(dlg));
    ConnectedInstrument();
    const DepthFigureOn figure(dlg);
    const size_t consoleBefore = dlg.ConsoleText().size();

    const auto sentAt = std::chrono::steady_clock::now();
    SendPings(EchoPingAt(7.25) + EchoPingAt(7.5), 2);
    EXPECT_TRUE(WaitUntil([&] {
        dlg.ComposedDisplay();
        return dlg.Echogram().DepthFigureDrawn().depth == "7.50 m";
    })) << dlg.Echogram().DepthFigureDrawn().depth;
    EXPECT_FALSE(StripSaysNoData(dlg));

    ASSERT_TRUE(WaitUntil([&] { return StripSaysNoData(dlg); }, std::chrono::seconds(10)));
    // Not before three seconds of silence.
    EXPECT_GE(std::chrono::steady_clock::now() - sentAt, std::chrono::seconds(3));
    EXPECT_EQ(StatusStripPixel(dlg), kRed);
    EXPECT_EQ(dlg.Echogram().DepthFigureDrawn().depth, "-- m");
    EXPECT_TRUE(WaitUntil([&] { return dlg.StatusLampShown().find("  NO DATA") != std::string::npos; }))
        << dlg.StatusLampShown();
    dlg.grab().save(QString::fromStdString(BuildDir() + "/silence.png"));
    // The count goes on while the silence lasts.
    const std::string first = dlg.Echogram().AlarmText();
    EXPECT_TRUE(WaitUntil([&] { return dlg.Echogram().AlarmText() != first && StripSaysNoData(dlg); }))
        << first;
    const std::string silent = dlg.ConsoleText().substr(consoleBefore);
    EXPECT_EQ(CountOf(silent, ">> No data from the instrument for "), 1u) << silent;

    SendPings(EchoPingAt(6.0), 1);
    dlg.ComposedDisplay();
    EXPECT_FALSE(StripSaysNoData(dlg));
    EXPECT_NE(StatusStripPixel(dlg), kRed);
    EXPECT_EQ(dlg.Echogram().DepthFigureDrawn().depth, "6.00 m");
    EXPECT_TRUE(WaitUntil([&] { return dlg.StatusLampShown().find("NO DATA") == std::string::npos; }))
        << dlg.StatusLampShown();
    EXPECT_NE(dlg.ConsoleText().find(">> Data from the instrument again after "), std::string::npos);
}

// The instrument's line goes away (unplugged): the console names the lost
// port, and the window no longer shows the last ping as live.
TEST(SilenceWindow, AVanishedInstrumentDoesNotLookLive)
{
    CVessaDlg& dlg = StartedMainWindow();
    ASSERT_TRUE(ShowFocused(dlg));
    DisconnectInstrument();
    const DepthFigureOn figure(dlg);
    PtyPair line;
    ASSERT_TRUE(OpenPtyAsPort(5, line));
    TypeIntoList(dlg, Id::DevicePort, "COM5");
    TypeIntoList(dlg, Id::GpsPort, "None");
    QTest::mouseClick(dlg.Button(Id::Connect), Qt::LeftButton);
    ASSERT_EQ(dlg.Connection().Connected(), 1) << dlg.ConsoleText();
    const size_t consoleBefore = dlg.ConsoleText().size();
    ReadAvailable(line.master);

    const int target = dlg.Intake().LastPing() + 1;
    WriteAll(line.master, EchoPingAt(4.75) + std::string(72, '\n'));
    ASSERT_TRUE(WaitUntil([&] { return dlg.Intake().LastPing() >= target; }));
    ClosePty(line);

    ASSERT_TRUE(WaitUntil([&] { return StripSaysNoData(dlg); }, std::chrono::seconds(10)))
        << dlg.ConsoleText().substr(consoleBefore);
    dlg.ComposedDisplay();
    EXPECT_EQ(StatusStripPixel(dlg), kRed);
    EXPECT_EQ(dlg.Echogram().DepthFigureDrawn().depth, "-- m");
    EXPECT_EQ(CountOf(dlg.ConsoleText().substr(consoleBefore), ">> No data from the instrument for "), 1u);

    QTest::mouseClick(dlg.Button(Id::Connect), Qt::LeftButton);
    EXPECT_EQ(dlg.Connection().Connected(), 0);
    dlg.ComposedDisplay();
    EXPECT_FALSE(StripSaysNoData(dlg));
    dlg.SetControlText(Id::DevicePort, "COM1");
}

}  // namespace
