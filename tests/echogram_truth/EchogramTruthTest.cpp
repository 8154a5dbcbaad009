// What the echogram shows must be the depth of the data: the window is
// driven as an operator drives it (a played log chosen with the File button,
// list choices typed and left with Tab) and the pixels of the rendered
// echogram are checked against the known depth of the played pings.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "intake/PingStore.h"
#include "support/MainWindowFixture.h"
#include "support/TestPaths.h"
#include "ui/ControlTable.h"

#include "../playback/PlaybackHarness.h"

namespace {

constexpr int W = kDisplayWidth;
constexpr int H = kDisplayHeight;
constexpr int kNewestColumn = W - 151;
constexpr int kTop = 30;
constexpr int kEchoRows = H - 60;  // pixel rows over the display range
constexpr QRgb kEmpty = 0xff000000u;  // Gray Inverse, linear: index 0

struct EchoPing {
    double rangeM;
    int samples;
    double resolutionMm;
    int bottomSample;  // the one bright sample
    double altitudeM;
    double deadzoneM;
};

std::string PingText(int number, const EchoPing& p)
{
    char header[400];
    std::snprintf(header, sizeof header,
                  "#DeviceID 1234\r\n#Ping %d\r\n#Altitude %.3f\r\n#NSamples %d\r\n"
                  "#Resolution %.2f\r\n#Range,m %.1f\r\n#Deadzone,m %.2f\r\n##DataStart\r\n",
                  number, p.altitudeM, p.samples, p.resolutionMm, p.rangeM, p.deadzoneM);
    std::string text = header;
    for (int s = 0; s < p.samples; ++s)
        text += s == p.bottomSample ? "1000\r\n" : "3\r\n";
    return text + "##DataEnd\r\n";
}

class EchogramTruth : public ::testing::Test {
protected:
    void SetUp() override
    {
        dlg = &StartedMainWindow();
        ASSERT_TRUE(ShowFocused(*dlg));
        ChooseInList(Id::ColorPalette, "Gray Inverse");
        ChooseInList(Id::DataScale, "Linear Scale");
        ChooseInList(Id::DataOutput, "Max  Amplitude");
    }

    void ChooseInList(int id, const std::string& text) { TypeIntoList(*dlg, id, text); }

    // Plays `text` as a data log chosen with the File button; returns when
    // the playback has ended.
    void Play(const std::string& text)
    {
        WriteBytes(folder.File("pings.log"), text);
        StartedDialogs().fileAnswers.push_back(folder.File("pings.log"));
        QTest::mouseClick(dlg->Button(Id::SelectInputFile), Qt::LeftButton);
        ASSERT_TRUE(InEndedState(*dlg));
    }

    QRgb Echo(int x, int y) const { return dlg->Echogram().Layer(0).pixel(x, y); }

    // The first pixel row (from the top of the echogram) of column x at
    // least as bright as `level`, or -1.
    int FirstBright(int x, int level = 200) const
    {
        for (int y = kTop; y < H - 30; ++y)
            if (qRed(Echo(x, y)) >= level)
                return y - kTop;
        return -1;
    }

    // Whether every pixel of column x from pixel row `from` down is empty.
    bool EmptyFrom(int x, int from) const
    {
        for (int y = kTop + from; y < H - 30; ++y)
            if (Echo(x, y) != kEmpty)
                return false;
        return true;
    }

    static int RowOf(double depthM, double displayM)
    {
        return static_cast<int>(depthM / displayM * kEchoRows);
    }

    CVessaDlg* dlg = nullptr;
    TempFolder folder;
};

// Ten pings at 4 m with 1 cm samples, then ten at 20 m with 500 samples of
// 4 cm: the bottom at 2 m and at 10 m. The rows they land in still hold
// bright samples of pings long gone.
TEST_F(EchogramTruth, EveryPingKeepsItsOwnDepthAndNothingOldShowsBelowIt)
{
    const EchoPing shallow{4.0, 400, 10.0, 200, 2.0, 0.1};
    const EchoPing deep{20.0, 500, 40.0, 250, 10.0, 0.1};
    for (int k = 0; k < 20; ++k)
        std::fill_n(dlg->Pings().Rows()[(dlg->Intake().LastPing() + k) % kPingRowsInUse], kPingHistorySlots,
                    1000);
    dlg->Pings().MarkAllWritten();
    std::string log;
    for (int k = 1; k <= 20; ++k)
        log += PingText(k, k <= 10 ? shallow : deep);
    Play(log);
    // A dashed light column just before the played pings marks where they
    // begin.
    ChooseInList(Id::DisplayRange, "Auto Range");
    const int marker = kNewestColumn - 20;
    EXPECT_EQ(Echo(marker, kTop), qRgb(230, 230, 230));
    EXPECT_NE(Echo(marker, kTop + 4), qRgb(230, 230, 230));
    EXPECT_EQ(Echo(marker, kTop + 6), qRgb(230, 230, 230));

    const struct {
        const char* range;
        double displayM;
    } views[] = {
        {"Auto Range", 20.0},  // the newest ping's range
        {"40 m", 40.0},        // deeper than every ping
        {" 3 m", 3.0},         // shallower than the 4 m pings' data
    };
    for (const auto& view : views) {
        SCOPED_TRACE(view.range);
        ChooseInList(Id::DisplayRange, view.range);
        for (int k = 0; k < 20; ++k) {
            const int x = kNewestColumn - 19 + k;
            const EchoPing& ping = k < 10 ? shallow : deep;
            const double bottomM = ping.bottomSample * ping.resolutionMm / 1000.0;
            SCOPED_TRACE(k < 10 ? "4 m ping" : "20 m ping");
            const int expected = RowOf(bottomM, view.displayM);
            if (expected < kEchoRows) {
                EXPECT_NEAR(FirstBright(x), expected, 2) << x;
            }
            const int dataEnd = RowOf(ping.rangeM + 0.05, view.displayM) + 1;
            if (dataEnd < kEchoRows) {
                EXPECT_TRUE(EmptyFrom(x, dataEnd)) << x;
            }
        }
    }
    // A picture of the last view to look at, beside the build's programs.
    dlg->grab().save(QString::fromStdString(BuildDir() + "/echogram-truth.png"));
}

// The operator pressed PLAY during the playback, so a playback button has
// the focus when the playback ends and the buttons are switched off: the
// next Space must not land in a list and replace its text.
TEST_F(EchogramTruth, SpaceAfterAPlaybackEndedLeavesEveryListAlone)
{
    ChooseInList(Id::DisplayRange, "Auto Range");
    std::string log;
    for (int k = 1; k <= 30; ++k)
        log += PingText(k, {10.0, 200, 50.0, 100, 5.0, 0.1});
    bool clicked = false;
    Probe pressPlay(20, [&] {
        if (!clicked && dlg->Playback().Running() && dlg->Button(Id::Play)->isEnabled()) {
            clicked = true;
            QTest::mouseClick(dlg->Button(Id::Play), Qt::LeftButton);
        }
    });
    Play(log);
    ASSERT_TRUE(clicked);

    std::map<int, std::string> before;
    for (int id : {Id::DisplayRange, Id::DataScale, Id::DataOutput, Id::ColorPalette})
        before[id] = dlg->ControlText(id);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(qobject_cast<QLineEdit*>(focused), nullptr);
    StartedDialogs().fileAnswers.push_back(std::nullopt);  // Space on the file button: cancelled
    QTest::keyClick(focused, Qt::Key_Space);
    for (const auto& [id, text] : before)
        EXPECT_EQ(dlg->ControlText(id), text) << id;
}

TEST_F(EchogramTruth, AnEmptiedListTakesBackItsTextOnLeaving)
{
    ChooseInList(Id::DisplayRange, "40 m");
    QLineEdit* field = dlg->List(Id::DisplayRange)->lineEdit();
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Space);
    EXPECT_EQ(dlg->ControlText(Id::DisplayRange), " ");
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(dlg->ControlText(Id::DisplayRange), "40 m");

    // A text the operator typed stays.
    ChooseInList(Id::DisplayRange, "12 m");
    EXPECT_EQ(dlg->ControlText(Id::DisplayRange), "12 m");
}

// A text wider than its list's field shows its start, whether the program
// set it or the operator typed it and left.
TEST_F(EchogramTruth, AListTooNarrowForItsTextShowsItsStart)
{
    QLineEdit* field = dlg->List(Id::OutputMode)->lineEdit();
    dlg->SetControlText(Id::OutputMode, "Echosounder Fixed 500 Samples");
    EXPECT_EQ(field->cursorPosition(), 0);
    ChooseInList(Id::OutputMode, "Echosounder Fixed 1000 Samples");
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(field->cursorPosition(), 0);
    EXPECT_EQ(dlg->ControlText(Id::OutputMode), "Echosounder Fixed 1000 Samples");
}

}  // namespace
