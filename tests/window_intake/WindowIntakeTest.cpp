// What the ping stream sets off reaches the window: the instrument's ring,
// the GPS and sensor panels, the parameter controls, the device and TVG
// texts, the console, and a playback's step mode.

#include <QTimer>

#include "IntakeFixture.h"
#include "serial/CCommPort.h"
#include "ui/ControlTable.h"

TEST_F(IntakeTest, SimpleAltimeterTrimsTheInstrumentBacklogWhileConnected)
{
    dlg.Intake().Params().OutputMode = 1;
    const auto waitingBytes = [this](size_t n) {
        dlg.Link().Device().ResetQueue(true);
        const std::string bytes(n, '7');
        ASSERT_TRUE(dlg.Link().Device().StoreChunk(
            reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int32_t>(n)));
    };
    const struct {
        size_t waiting;
        int32_t left;
    } cases[] = {{500, 10}, {101, 10}, {100, 100}, {0, 0}};
    for (const auto& c : cases) {
        waitingBytes(c.waiting);
        Feed("12.5\r\n");
        EXPECT_EQ(dlg.Link().Device().QueueUsed(), c.left) << c.waiting;
    }

    // Not connected (playback): the ring is left alone.
    dlg.Connection().SetConnected(0);
    waitingBytes(500);
    Feed("12.5\r\n");
    EXPECT_EQ(dlg.Link().Device().QueueUsed(), 500);
    dlg.Link().Device().ResetQueue(true);
}

TEST_F(IntakeTest, TheSensorAndGpsPanelsShowTheStream)
{
    dlg.ShowReadoutLabels();
    EXPECT_EQ(dlg.ControlText(Id::SensorsPanel),
              "Ping Number    \nAltiude, m     \nTemperature, C \nPitch, degree  \n"
              "Roll, degree   \nVertical Orientation \nNumber of Samples    \n"
              "File Size, KBytes    \nDataFile Position\n");

    dlg.Intake().SetBytesIn(4096);
    FeedAll({"#DeviceID 17", "#Ping 1", "#Range,m 10", "#NSamples 5", "#Temperature 11.5",
             "#TVG_Mode 1", "#OutputMode 2", "##DataStart", "10", "20", "##DataEnd"});
    FeedAll({"#Range,m 20", "#NSamples 1000", "$SDDBT,16.4,f,5.0,M,2.7,F*3A", "$YXMTW,9.5,C*3A",
             "#OutputMode 1", "12.5", "-3"});
    EXPECT_EQ(dlg.ControlText(Id::SensorsPanel),
              "Ping Number\t\t4\nAltiude, m\t\tno bottom\n\n\n\n\n\nFile Size, KBytes\t\t4.0\n\n");

    Feed("$GPGGA,123519,4807.038,N\r\n");
    EXPECT_NE(dlg.ControlText(Id::GpsPanel).find("$GPGGA,123519,4807.038,N"), std::string::npos);
}

TEST_F(IntakeTest, ARereadHeaderReachesTheParameterControls)
{
    dlg.EnableParameterControls(false);
    dlg.Commands().SetRereadPending(true);
    FeedAll({"#DeviceID 17", "#Range,m 10"});
    EXPECT_TRUE(dlg.Commands().RereadPending());
    Feed("##DataStart\r\n");
    EXPECT_FALSE(dlg.Commands().RereadPending());
    EXPECT_TRUE(dlg.Control(Id::Apply)->isEnabled());
    EXPECT_EQ(dlg.ProgressCount().Max(), 20);
    // The parameter display writes the device text after the stream's own.
    EXPECT_EQ(dlg.ControlText(Id::DeviceLabel), " Device: Pelagrix ID0017");
    FeedAll({"##DataEnd", "#DeviceID 18", "#Range,m 10", "##DataStart"});
    EXPECT_EQ(dlg.ControlText(Id::DeviceLabel), " Device: PelaGrix ID0018");
    Feed("##DataEnd\r\n");
}

TEST_F(IntakeTest, DebugTextAndTheInstrumentsAnswersReachTheConsole)
{
    dlg.Switches().SetDebugButtons(1);
    const std::string before = dlg.ConsoleText();
    FeedAll({"#OK range 4000", "#Range,m 10", "##DataStart", "3", "##DataEnd"});
    const std::string shown = dlg.ConsoleText().substr(before.size());
    EXPECT_NE(shown.find("<< #OK range 4000\r\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\r\nDEBUG [TVG "), std::string::npos) << shown;
}

TEST_F(IntakeTest, PlaybackShowsTheTvgModeAndStepsThroughThePlaybackState)
{
    dlg.Connection().SetConnected(0);
    dlg.SetControlText(Id::TvgMode, "unchanged");
    FeedAll({"#Ping 5", "#TVG_Mode 2", "#Range,m 10", "##DataStart", "##DataEnd"});
    EXPECT_EQ(dlg.ControlText(Id::TvgMode), "Mode 2 Spher");

    // In step mode with no step pending, as after a stepped ping: the ping
    // waits for STEP, its clock zeroed so the next ping redraws at once.
    dlg.Playback().Step();
    ASSERT_TRUE(dlg.Playback().TakeStep());
    dlg.Intake().LastRedrawEcho() = 12345;
    bool released = false;
    QTimer::singleShot(100, &dlg, [&] {
        released = true;
        dlg.Playback().Step();
    });
    FeedAll({"#Range,m 10", "##DataStart", "##DataEnd"});
    EXPECT_TRUE(released);
    EXPECT_FALSE(dlg.Playback().StepPending());
    EXPECT_EQ(dlg.Intake().LastRedrawEcho(), 0);

    // STOP ends the wait as well.
    QTimer::singleShot(50, &dlg, [&] { dlg.Playback().Stop(); });
    FeedAll({"#Range,m 10", "##DataStart", "##DataEnd"});
    EXPECT_TRUE(dlg.Playback().StopPending());
}
