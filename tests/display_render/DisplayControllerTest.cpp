// The echogram display on the started main window: the display area's size,
// the list texts reaching the view, and the paint handler composing the
// layers. The view's own rendering is tested on a fresh view (display_view).

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <cstring>
#include <string>

#include "intake/PingStore.h"
#include "support/MainWindowFixture.h"
#include "ui/ControlTable.h"

namespace {

constexpr int W = kDisplayWidth;
constexpr int H = kDisplayHeight;
constexpr int kLastColumn = W - 151;
constexpr QRgb kGrid = 0xff646464u;

QRgb Grey(int level)
{
    return qRgb(level, level, level);
}

class Display : public ::testing::Test {
protected:
    CVessaDlg& dlg = StartedMainWindow();

    void SetUp() override
    {
        for (int r = 0; r < kPingRowsInUse; ++r)
            std::memset(dlg.Pings().Rows()[r], 0, sizeof(PingStore::Row));
        dlg.Pings().MarkAllWritten();
        dlg.Intake().SetLastPing(0);
        dlg.Intake().Params() = {};
        dlg.Intake().Params().Range_mm = 10000;
        dlg.Intake().Params().NSamples = 856;  // Auto: 2 slots per pixel row
        dlg.Intake().Params().Resolution = 10.0f;
        dlg.Intake().Params().Threshold = 100;
        dlg.SetControlText(Id::DisplayRange, "Auto Range");
        dlg.SetControlText(Id::DataScale, "Linear Scale");
        dlg.SetControlText(Id::DataOutput, "Max  Amplitude");
        // Index i shows as (i, i, i).
        dlg.SetControlText(Id::ColorPalette, "Gray Inverse");
        dlg.BuildPalette();
    }

    QRgb Echo(int x, int y) const { return dlg.Echogram().Layer(0).pixel(x, y); }

    // Writes go through these, which mark the row as the program's writers do.
    void FillRow(int row, int32_t amplitude)
    {
        for (int s = 0; s < kPingHistorySlots; ++s)
            dlg.Pings().Rows()[row][s] = amplitude;
        dlg.Pings().MarkRowWritten(row);
    }
    void Store(int row, int slot, int32_t amplitude)
    {
        dlg.Pings().Rows()[row][slot] = amplitude;
        dlg.Pings().MarkRowWritten(row);
    }
};

TEST_F(Display, TheAreaAndItsLayersHaveTheDisplaysSize)
{
    dlg.RenderEchogram();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dlg.Echogram().Layer(i).size(), QSize(W, H));
    EXPECT_EQ(dlg.Control(Id::Display)->size(), QSize(W, H));
}

// The lists' texts reach the view at each redraw.
TEST_F(Display, TheListTextsReachTheView)
{
    Store(999, 0, 40);
    Store(999, 1, 80);
    dlg.SetControlText(Id::DataOutput, "Mean Amplitude");
    dlg.SetControlText(Id::DataScale, "Linear Scale");
    dlg.RenderEchogram();
    EXPECT_TRUE(dlg.Echogram().MeanMode());
    EXPECT_TRUE(dlg.Echogram().LinearScale());
    EXPECT_EQ(Echo(kLastColumn, 30), Grey(13));
    dlg.SetControlText(Id::DataOutput, "Max  Amplitude");
    dlg.RenderEchogram();
    EXPECT_EQ(Echo(kLastColumn, 30), Grey(20));
}

TEST_F(Display, RepaintRequestComposesTheDisplay)
{
    FillRow(999, 1023);
    dlg.RenderEchogram();
    // The paint handler rebuilds the palette: a changed choice shows that it ran.
    dlg.SetControlText(Id::ColorPalette, "Gray");
    dlg.RequestDisplayRepaint();
    ASSERT_TRUE(WaitUntil([&] { return dlg.Echogram().PaletteChoice() == 2; }));

    const QImage grabbed = dlg.Control(Id::Display)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(grabbed.size(), QSize(W, H));
    EXPECT_EQ(grabbed.pixel(39, 100), kGrid);
    // The echogram and the colour bar both show the new choice at once
    // (gray: index 255 is black), without waiting for the next ping.
    EXPECT_EQ(grabbed.pixel(kLastColumn, 100), Grey(0));
    EXPECT_EQ(grabbed.pixel(W - 55, 30), Grey(0));
}

}  // namespace
