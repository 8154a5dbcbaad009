// The command console, the parameter apply and the device parameters display
// on the started main window, with the instrument channel's port handle on a
// pseudo-terminal: the exact bytes the instrument receives are read from the
// master side.

#include <QPushButton>

#include <gtest/gtest.h>

#include "support/MainWindowFixture.h"
#include "support/Pty.h"
#include "ui/ControlTable.h"

namespace {

// These bytes are sent before each wrapped command to wake the instrument and after it to resume.
// The expected byte streams below are built from them.
constexpr const char* kAttention = "#\r#\r\r";
constexpr const char* kResume = "  \r#go\r";

// The started window with the instrument port on a fresh pty for each case.
class CommandPath : public ::testing::Test {
protected:
    // Each case gets a fresh pty for the device channel, so ReadAvailable on master returns only
    // what that case wrote.
    void SetUp() override
    {
        dlg = &StartedMainWindow();
        ASSERT_TRUE(OpenDeviceChannelOnPty(dlg->Link().Device(), master));
    }
    // Releases the pty that SetUp attached, so the next case starts with an empty one.
    void TearDown() override { CloseDeviceChannelOnPty(dlg->Link().Device(), master); }

    // Console text appended since `before` was taken.
    std::string ConsoleSince(const std::string& before) const
    {
        const std::string now = dlg->ConsoleText();
        // If the console has become shorter than before, min clamps the start to its end. The
        // result is then empty, and substr does not throw.
        return now.substr(std::min(before.size(), now.size()));
    }

    CVessaDlg* dlg = nullptr;
    int master = -1;
};

// Sets every parameter list to a known text.
void SetParameterTexts(CVessaDlg& dlg)
{
    // The texts carry stray spaces, units and labels on purpose. The apply reads only the leading
    // number or keyword, so " 0.25 " and " 0 dB" must still give plain values.
    const std::pair<int, const char*> texts[] = {
        {Id::Range, "20"},      {Id::Interval, " 0.25 "},  {Id::Threshold, "10"},
        {Id::Offset, " 0 "},    {Id::Deadzone, "300"},     {Id::TxLength, "20 "},
        {Id::TvgMode, "Mode 1 Spher1"}, {Id::TvgGain, " 0 dB"}, {Id::TvgSlope, "1.0"},
        {Id::OutputMode, "Echosounder"},
    };
    for (const auto& [id, text] : texts)
        dlg.SetControlText(id, text);
}

}  // namespace

TEST_F(CommandPath, SendCommandWrapsTheChosenCommandAndEchoesOnlyIt)
{
    // Only the keyword at the start of the entry is sent; the padding and description after it are
    // neither written nor echoed. The echo shows the command without its carriage return.
    dlg->SetControlText(Id::CommandChoice, "go      (goto Work Mode)     ");
    const std::string before = dlg->ConsoleText();
    dlg->OnSendCommand();
    EXPECT_EQ(ReadAvailable(master), std::string(kAttention) + "#go\r" + kResume);
    EXPECT_EQ(ConsoleSince(before), "\r\n>> Send Command: [#go]\r\n");
    EXPECT_TRUE(dlg->Commands().EchoCommands());
}

TEST_F(CommandPath, TypedTextSendsEveryKeywordItContains)
{
    // Each keyword found becomes its own command, wrapped in its own attention and resume
    // sequences.
    dlg->SetControlText(Id::CommandChoice, "info go");
    dlg->OnSendCommand();
    EXPECT_EQ(ReadAvailable(master), std::string(kAttention) + "#info\r" + kResume + kAttention +
                                         "#go\r" + kResume);
}

TEST_F(CommandPath, TextWithoutKeywordWritesNothing)
{
    // Neither word is matched, so no bytes go out, yet the console still gets a line break.
    dlg->SetControlText(Id::CommandChoice, "INFO reset");
    const std::string before = dlg->ConsoleText();
    dlg->OnSendCommand();
    EXPECT_EQ(ReadAvailable(master), "");
    EXPECT_EQ(ConsoleSince(before), "\r\n");
}

TEST_F(CommandPath, SilentSendShowsNothing)
{
    const std::string before = dlg->ConsoleText();
    // Send writes the text as given, with no wake or resume sequences. With the echo off the
    // console stays unchanged, and the echo is switched back on so later cases see it on.
    dlg->Commands().SetEchoCommands(false);
    EXPECT_EQ(dlg->Sender().Send("#help\r"), 1);
    dlg->Commands().SetEchoCommands(true);
    EXPECT_EQ(ReadAvailable(master), "#help\r");
    EXPECT_EQ(ConsoleSince(before), "");
}

TEST_F(CommandPath, FormattedCommandsAreCutAt99Characters)
{
    dlg->Commands().SetEchoCommands(false);
    // SendFormatted keeps at most 99 characters, so 120 characters go out as 99 and nothing is
    // appended.
    dlg->Sender().SendFormatted(std::string(120, 'x'));
    dlg->Commands().SetEchoCommands(true);
    EXPECT_EQ(ReadAvailable(master), std::string(99, 'x'));
}

TEST_F(CommandPath, ApplyAfterConnectSendsAllThenOnlyWhatChanged)
{
    SetParameterTexts(*dlg);
    // Clearing the stored record and asking for all parameters forces every row to be sent,
    // whatever the record held.
    dlg->Intake().Params() = {};
    dlg->Commands().SetSendAllParams(true);
    const std::string before = dlg->ConsoleText();
    dlg->ApplyParameters();
    // Each row has its own format. Range is metres turned into millimetres, interval has two
    // decimals, gain one and slope two. The TVG and output modes become numbers taken from their
    // list texts.
    const std::string all = std::string(kAttention) +
                            "#range 20000\r#interval 0.25\r#threshold 10\r#offset 0\r"
                            "#deadzone 300\r#txlength 20\r#tvgmode 1\r#gain 0.0\r"
                            "#tvgslope 1.00\r#output 2\r" +
                            kResume;
    EXPECT_EQ(ReadAvailable(master), all);
    // The apply clears the send-all flag, so the next apply only compares against the stored
    // record.
    EXPECT_FALSE(dlg->Commands().SendAllParams());
    // Every parameter command is echoed, the two sequences are not.
    const std::string echoed = ConsoleSince(before);
    // Ten parameter commands are echoed, while the attention and resume sequences go out without
    // an echo.
    EXPECT_EQ(CountOf(echoed, ">> Send Command: ["), 10u);
    EXPECT_NE(echoed.find(">> Send Command: [#range 20000]"), std::string::npos);
    EXPECT_EQ(echoed.find("#go"), std::string::npos);
    EXPECT_EQ(echoed.substr(echoed.size() - 2), "\r\n");
    // The apply stores what it sent in the intake's record, and the second apply below compares
    // against that record.
    EXPECT_EQ(dlg->Intake().Params().Range_mm, 20000);
    EXPECT_FLOAT_EQ(dlg->Intake().Params().Interval_s, 0.25f);

    // No ping in between: nothing differs, only the two sequences go out.
    dlg->ApplyParameters();
    EXPECT_EQ(ReadAvailable(master), std::string(kAttention) + kResume);
}

TEST_F(CommandPath, ApplySendsChangedValuesInTheirFormats)
{
    SetParameterTexts(*dlg);
    dlg->Commands().SetSendAllParams(true);
    dlg->ApplyParameters();
    ReadAvailable(master);

    // Switching to Altimeter NMEA at 100 m makes the apply recompute the geometry. That gives
    // resolution 15 and 6666 samples, the same as ApplyAltimeterGeometry's table, and the progress
    // count's maximum is checked too.
    dlg->SetControlText(Id::Range, "100");
    dlg->SetControlText(Id::Interval, "7200");
    dlg->SetControlText(Id::TvgGain, "+6 ");
    dlg->SetControlText(Id::OutputMode, "Altimeter NMEA");
    dlg->ApplyParameters();
    EXPECT_EQ(ReadAvailable(master), std::string(kAttention) +
                                         "#range 100000\r#interval 7200.00\r#gain 6.0\r"
                                         "#output 3\r" +
                                         kResume);
    EXPECT_EQ(dlg->Intake().Params().OutputMode, 3);
    EXPECT_FLOAT_EQ(dlg->Intake().Params().Resolution, 15.0f);
    EXPECT_EQ(dlg->Intake().Params().NSamples, 6666);
    EXPECT_EQ(dlg->ProgressCount().Max(), 20);
    // Restores the known texts so later cases on the window do not see the changed lists.
    SetParameterTexts(*dlg);
}

TEST_F(CommandPath, RereadDisablesItsButtonUntilAHeaderArrives)
{
    // Reread only marks a header as awaited and disables its button; nothing is written to the
    // instrument. The pending flag is cleared at the end so other cases are not left waiting.
    dlg->Button(Id::Reread)->setEnabled(true);
    dlg->Commands().SetRereadPending(false);
    dlg->OnRereadParameters();
    EXPECT_TRUE(dlg->Commands().RereadPending());
    EXPECT_FALSE(dlg->Button(Id::Reread)->isEnabled());
    EXPECT_EQ(ReadAvailable(master), "") << "re-reading sends no command";
    dlg->Commands().SetRereadPending(false);
}

TEST(DeviceParamsDisplay, ShowsTheRecordInTheParameterLists)
{
    CVessaDlg& dlg = StartedMainWindow();
    dlg.SetControlText(Id::OutputMode, "Echosounder");
    dlg.SetControlText(Id::TvgMode, "Mode 1 Spher1");
    // Range is shown in whole metres (2500 mm becomes "2"), while offset and deadzone stay in
    // millimetres. Interval and slope get two decimals, gain gets one, and the device label pads
    // the ID to four digits.
    DeviceParamsRecord p;
    p.DeviceID = 7;
    p.Range_mm = 2500;
    p.Interval_s = 0.5f;
    p.Threshold = 15;
    p.Offset_mm = -10;
    p.Deadzone_mm = 150;
    p.PulseLength_us = 100;
    p.TVG_Gain = -6.0f;
    p.TVG_Slope = 0.7f;
    p.OutputMode = 0;  // nothing received: the lists keep their texts
    // A TVG mode of 7 also leaves its list text as it was.
    p.TVG_Mode = 7;
    dlg.Intake().Params() = p;
    dlg.ShowDeviceParams();
    const std::pair<int, const char*> expected[] = {
        {Id::Range, "2"},         {Id::Interval, "0.50"},  {Id::Threshold, "15"},
        {Id::Offset, "-10"},      {Id::Deadzone, "150"},   {Id::TxLength, "100"},
        {Id::TvgGain, "-6.0"},    {Id::TvgSlope, "0.70"},  {Id::OutputMode, "Echosounder"},
        {Id::TvgMode, "Mode 1 Spher1"}, {Id::DeviceLabel, " Device: Pelagrix ID0007"},
    };
    for (const auto& [id, text] : expected)
        EXPECT_EQ(dlg.ControlText(id), text) << id;

    // Known codes do select entries: output mode 6 picks the fixed 1000 samples entry, and TVG
    // mode 3 picks "Mode 3".
    dlg.Intake().Params().OutputMode = 6;
    dlg.Intake().Params().TVG_Mode = 3;
    dlg.ShowDeviceParams();
    EXPECT_EQ(dlg.ControlText(Id::OutputMode), "Echosounder Fixed 1000 Samples");
    EXPECT_EQ(dlg.ControlText(Id::TvgMode), "Mode 3");
    // Resets the record so later cases start from an empty one.
    dlg.Intake().Params() = {};
}
