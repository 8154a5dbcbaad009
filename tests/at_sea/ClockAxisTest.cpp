// Clock time on the time axis: switched from the context menu and stored;
// after a played log with time stamps, each labelled grid line reads the
// local time of its ping; pings without a stamp read their number.

#include <QApplication>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "at_sea/EchogramMenu.h"
#include "at_sea/LiveInstrument.h"
#include "platform/UserSettings.h"
#include "support/MainWindowFixture.h"
#include "support/TestPaths.h"
#include "ui/ControlTable.h"

#include "../playback/PlaybackHarness.h"

namespace {

void ToggleClockFromMenu(CVessaDlg& dlg)
{
    ASSERT_TRUE(PickFromEchogramMenu(dlg, Qt::Key_T));
}

TEST(ClockAxisWindow, LabelsReadThePingsLocalTimes)
{
    CVessaDlg& dlg = StartedMainWindow();
    ASSERT_TRUE(ShowFocused(dlg));
    DisconnectInstrument();
    if (dlg.Echogram().ClockAxis())
        ToggleClockFromMenu(dlg);

    // 130 pings a second apart from 14:00:00; the last 5 have no stamp.
    TempFolder folder;
    std::string log;
    for (int n = 0; n < 130; ++n) {
        char stamp[32] = "";
        if (n < 125)
            std::snprintf(stamp, sizeof stamp, "20261213 14:%02d:%02d.00", n / 60, n % 60);
        log += RampPing(n, stamp);
    }
    WriteBytes(folder.File("timed.log"), log);
    StartedDialogs().fileAnswers.push_back(folder.File("timed.log"));
    QTest::mouseClick(dlg.Button(Id::SelectInputFile), Qt::LeftButton);
    ASSERT_TRUE(InEndedState(dlg));

    ToggleClockFromMenu(dlg);
    EXPECT_TRUE(dlg.Echogram().ClockAxis());
    EXPECT_TRUE(UserSettings().value("Display/ClockAxis").toBool());
    const std::vector<std::string>& labels = dlg.Echogram().ClockLabels();
    ASSERT_GE(labels.size(), 4u);
    // The newest ping (129) has no stamp; 60 and 120 pings back are 69 and 9.
    EXPECT_EQ(labels[0], "#129");
    EXPECT_EQ(labels[1], "14:01:09");
    EXPECT_EQ(labels[2], "14:00:09");
    dlg.grab().save(QString::fromStdString(BuildDir() + "/clock-axis.png"));

    ToggleClockFromMenu(dlg);
    EXPECT_FALSE(dlg.Echogram().ClockAxis());
    EXPECT_FALSE(UserSettings().value("Display/ClockAxis").toBool());
}

}  // namespace
