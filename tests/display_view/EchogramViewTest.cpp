// The echogram view on its own: a fresh view, ping store and parameter
// record, and the display lists' choices as one settings value. Rendering
// into layer 0 and the composition of the layers, pixels and geometry only,
// never glyph shapes.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstring>
#include <string>

#include "display/DisplayFonts.h"
#include "display/DisplaySettings.h"
#include "display/EchogramView.h"
#include "intake/DeviceParams.h"
#include "intake/PingStore.h"

namespace {

// The size of the program's display area.
constexpr int W = 795;
constexpr int H = 488;
constexpr int kLastColumn = W - 151;
constexpr QRgb kKey = 0xffff00ffu;
constexpr QRgb kGrid = 0xff646464u;

QRgb Grey(int level)
{
    return qRgb(level, level, level);
}

class View : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.SetFonts(DisplayStatusFont(), DisplayLabelFont());
        params.Range_mm = 10000;
        params.NSamples = 856;  // Auto: 2 slots per pixel row
        params.Resolution = 10.0f;
        params.Threshold = 100;
        settings = DisplaySettingsFromTexts("Auto Range", "Linear Scale", "Max  Amplitude",
                                            "Gray Inverse");  // index i shows as (i, i, i)
        BuildPalette();
    }

    void BuildPalette()
    {
        view.Apply(settings);
        view.BuildPalette();
    }
    // The newest ping's column at the echogram's right end.
    void Render()
    {
        view.Apply(settings);
        view.RenderEchogram(pings, lastPing, params);
    }
    QRgb Echo(int x, int y) const { return view.Layer(0).pixel(x, y); }

    QImage Composed()
    {
        QImage shown(W, H, QImage::Format_RGB32);
        shown.fill(Qt::magenta);
        QPainter painter(&shown);
        view.Apply(settings);
        view.SetDepthFigure(view.DepthFigureShown(), lastPing != 0);
        view.Compose(painter, params);
        return shown;
    }

    // Writes go through these, which mark the row as the program's writers do.
    void FillRow(int row, int32_t amplitude)
    {
        for (int s = 0; s < kPingHistorySlots; ++s)
            pings.Rows()[row][s] = amplitude;
        pings.MarkRowWritten(row);
    }
    void Store(int row, int slot, int32_t amplitude)
    {
        pings.Rows()[row][slot] = amplitude;
        pings.MarkRowWritten(row);
    }

    PingStore pings;
    DeviceParamsRecord params;
    DisplaySettings settings;
    EchogramView view{W, H};
    int32_t lastPing = 0;
};

TEST_F(View, LayersHaveTheDisplayAreasSize)
{
    Render();
    for (int i = 0; i < 3; ++i) {
        const QImage& layer = view.Layer(i);
        EXPECT_EQ(layer.size(), QSize(W, H));
        EXPECT_EQ(layer.format(), QImage::Format_RGB32);
    }
}

TEST_F(View, LastColumnShowsTheNewestPing)
{
    FillRow(999, 1023);
    Render();
    EXPECT_EQ(Echo(kLastColumn, 100), Grey(255));
    EXPECT_EQ(Echo(kLastColumn - 1, 100), Grey(0));

    lastPing = 1;
    Render();
    EXPECT_EQ(Echo(kLastColumn, 100), Grey(0));  // row 0 now
    EXPECT_EQ(Echo(kLastColumn - 1, 100), Grey(255));
    EXPECT_EQ(Echo(40, 100), Grey(0));
}

TEST_F(View, SamplesFromTheRangeText)
{
    // " 1 m" at 7.5 mm per slot: 133 slots over 428 rows; slot 132 shows
    // on the last three rows only.
    settings.rangeText = " 1 m";
    params.Resolution = 7.5f;
    Store(999, 132, 1023);
    Render();
    EXPECT_EQ(Echo(kLastColumn, 454), Grey(0));
    EXPECT_EQ(Echo(kLastColumn, 455), Grey(255));
    EXPECT_EQ(Echo(kLastColumn, 457), Grey(255));

    // "Auto" with 7500 samples above 45000 mm: the whole row of 15000 slots,
    // its last slot on the last pixel row.
    settings.rangeText = "Auto Range";
    params.NSamples = 7500;
    params.Range_mm = 60000;
    Store(999, 132, 0);
    Store(999, 14999, 1023);
    Render();
    EXPECT_EQ(Echo(kLastColumn, 456), Grey(0));
    EXPECT_EQ(Echo(kLastColumn, 457), Grey(255));
}

TEST_F(View, ModesFollowTheListTexts)
{
    // Slots 0 and 1 hold linear indexes 10 and 20.
    Store(999, 0, 40);
    Store(999, 1, 80);
    const struct {
        const char* output;
        const char* scale;
        int32_t mean;
        int32_t linear;
        int index;
    } cases[] = {
        {"Mean Amplitude", "Linear Scale", 1, 1, 13},
        {"Max  Amplitude", "Linear Scale", 0, 1, 20},
        {"mean amplitude", "linear", 0, 0, 162},  // case-sensitive: max of dB 136 and 162
        {"Mean", "dB Scale", 1, 0, (136 + 136 + 162) / 3},
    };
    for (const auto& c : cases) {
        settings = DisplaySettingsFromTexts("Auto Range", c.scale, c.output, "Gray Inverse");
        Render();
        EXPECT_EQ(view.MeanMode(), c.mean == 1) << c.output;
        EXPECT_EQ(view.LinearScale(), c.linear == 1) << c.scale;
        EXPECT_EQ(Echo(kLastColumn, 30), Grey(c.index)) << c.output << " / " << c.scale;
    }
}

TEST_F(View, ProfileStripAndThresholdMarker)
{
    FillRow(999, 400);  // linear index 100: offset 25 from W - 142
    Render();
    const int px0 = W - 142;
    EXPECT_EQ(Echo(px0 + 25, 100), Grey(100));
    EXPECT_EQ(Echo(px0 + 26, 100), Grey(155));  // grey companion on the linear scale
    // Threshold 100 %: a dashed marker at offset 64, yellow on rows 4k, 4k + 1.
    EXPECT_EQ(Echo(px0 + 64, 100), qRgb(255, 255, 0));
    EXPECT_EQ(Echo(px0 + 64, 101), qRgb(255, 255, 0));
    EXPECT_EQ(Echo(px0 + 64, 102), qRgb(0, 0, 0));
    EXPECT_EQ(Echo(px0 + 64, 103), qRgb(0, 0, 0));

    params.Threshold = 0;
    Render();
    EXPECT_EQ(Echo(px0, 100), qRgb(255, 255, 0));
    EXPECT_EQ(Echo(px0 + 64, 100), kKey);
}

TEST_F(View, StatusLineLiesInItsBoxOnWhite)
{
    std::strcpy(params.TimeLocal, "#TimeLocal  20240102 03:04:05.06\r\n");
    params.Altitude_mm = 12345.0f;
    params.Pitch_deg = 2.0f;
    Render();
    int white = 0;
    int drawn = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const QRgb p = Echo(x, y);
            const bool echogramOrProfile = y >= 30 && y < H - 30 && x >= 40 && x < W - 77;
            if (echogramOrProfile || p == kKey)
                continue;
            // Everything else on the layer is the status text in its box
            // (moved one pixel up and left for the second pass).
            ASSERT_TRUE(y >= H - 24 && y < H - 4 && x >= 39) << x << "," << y;
            ++drawn;
            white += p == Grey(255);
        }
    }
    EXPECT_GT(white, 100);
    EXPECT_GT(drawn - white, 100);
}

TEST_F(View, NoPaletteColourIsTheKeyColour)
{
    Render();
    const QRgb key = view.KeyColour().rgb();
    ASSERT_EQ(key, kKey);
    for (const char* palette : {"Rainbow (Black Background)", "Rainbow (White Background)", "Gray",
                                "Gray Inverse"}) {
        settings.paletteText = palette;
        BuildPalette();
        const auto& planes = view.Palette();
        for (int i = 0; i < 256; ++i)
            ASSERT_NE(qRgb(planes[0][i], planes[1][i], planes[2][i]), key) << palette << " index " << i;
    }
}

TEST_F(View, CompositionShowsEveryPaletteColourAndLeavesOutTheKey)
{
    // Gray: index 51 is (204, 204, 204); gray inverse: index 204 is. Both
    // arrive as they are; the corner outside every drawn area shows the
    // black base.
    for (const auto& [palette, amplitude] : {std::pair{"Gray", 204}, std::pair{"Gray Inverse", 816}}) {
        settings.paletteText = palette;
        BuildPalette();
        FillRow(999, amplitude);
        Render();
        ASSERT_EQ(Echo(kLastColumn, 100), Grey(204)) << palette;
        EXPECT_EQ(Composed().pixel(kLastColumn, 100), Grey(204)) << palette;
        ASSERT_EQ(Echo(2, 2), kKey) << palette;
        EXPECT_EQ(Composed().pixel(2, 2), qRgb(0, 0, 0)) << palette;
    }
}

TEST_F(View, FrameGridAndColourBar)
{
    FillRow(999, 1023);
    for (int r = 0; r < kPingRowsInUse; ++r)
        Store(r, 0, 0);
    FillRow(940, 600);  // the column under the second time line (x = 585)
    Render();
    const QImage shown = Composed();

    // Echogram pixels arrive unchanged.
    EXPECT_EQ(shown.pixel(kLastColumn, 100), Grey(255));
    EXPECT_EQ(shown.pixel(100, 100), Grey(0));
    // Outlines just outside the echogram, profile strip and colour bar.
    for (auto [x, y] : {std::pair{39, 100}, std::pair{W - 150, 100}, std::pair{100, 29},
                        std::pair{100, H - 30}, std::pair{39, 29}, std::pair{W - 150, H - 30},
                        std::pair{W - 147, 200}, std::pair{W - 79, 200}, std::pair{W - 61, 200},
                        std::pair{W - 50, 200}, std::pair{W - 55, 29}, std::pair{W - 55, H - 30}})
        EXPECT_EQ(shown.pixel(x, y), kGrid) << x << "," << y;
    // The dotted time line at x = 585 lets the echogram show between dots.
    EXPECT_EQ(shown.pixel(585, 100), kGrid);
    EXPECT_EQ(shown.pixel(585, 101), Grey(150));
    // Depth grid: 10 m in 2 m steps, 85.6 pixels apart, each line on the
    // row of its depth: rows 116 (2 m), 201 (4 m), 287 (6 m) ...
    EXPECT_EQ(shown.pixel(100, 116), kGrid);
    EXPECT_EQ(shown.pixel(101, 116), Grey(0));
    EXPECT_EQ(shown.pixel(100, 115), Grey(0));
    EXPECT_EQ(shown.pixel(W - 146, 201), kGrid);
    EXPECT_EQ(shown.pixel(100, 287), kGrid);
    // Colour bar: strongest at the top.
    EXPECT_EQ(shown.pixel(W - 55, 30), Grey(255));
    EXPECT_EQ(shown.pixel(W - 55, H - 31), Grey(0));
    // Margins stay black.
    EXPECT_EQ(shown.pixel(W - 70, 5), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(W - 3, H - 20), qRgb(0, 0, 0));
}

// A fresh echogram view: the palette follows the typed text, and a text
// that names no palette keeps the one before (and its colours).
TEST(EchogramViewPalette, ChoiceFromTypedTexts)
{
    const char* const named[] = {"Rainbow (White Background)", "Rainbow (Black Background)", "Gray",
                                 "Gray Inverse"};
    const struct {
        const char* text;
        int32_t before;
        int32_t after;
    } cases[] = {{"Gray Inverse", 1, 3}, {"White and Black", 0, 1}, {"Blue", 2, 2}, {"Blue", 0, 0},
                 {"Rainbow (White Background)", 1, 0}};
    for (const auto& c : cases) {
        EchogramView view(W, H);
        DisplaySettings settings;
        settings.paletteText = named[c.before];
        view.Apply(settings);
        view.BuildPalette();
        ASSERT_EQ(view.PaletteChoice(), c.before);
        const int32_t red0 = view.Palette()[0][0];
        settings.paletteText = c.text;
        view.Apply(settings);
        view.BuildPalette();
        EXPECT_EQ(view.PaletteChoice(), c.after) << c.text;
        if (c.before == c.after) {
            EXPECT_EQ(view.Palette()[0][0], red0) << "colours unchanged";
        }
    }
    // The scale helpers follow the Data Scale choice.
    EchogramView view(W, H);
    DisplaySettings settings;
    settings.linear = true;
    view.Apply(settings);
    EXPECT_EQ(view.PaletteIndex(4), 1);
    EXPECT_FLOAT_EQ(view.ScaleValue(8.0f), 2.0f);
    settings.linear = false;
    view.Apply(settings);
    EXPECT_EQ(view.PaletteIndex(4), 51);
}

}  // namespace

// The depth figure is sized for the default display and scales with its
// height: in a low window it does not cover a quarter of the echogram.
TEST(ViewDepthFigure, ScalesWithTheDisplaysHeight)
{
    DeviceParamsRecord params;
    params.Range_mm = 10000;
    params.NSamples = 856;
    params.Resolution = 10.0f;
    params.Altitude_mm = 8720;
    const DisplaySettings settings =
        DisplaySettingsFromTexts("Auto Range", "Linear Scale", "Max  Amplitude", "Gray Inverse");
    // Rows of the figure's box down its left padding, from its top at 36.
    const auto boxHeight = [&](int height) {
        EchogramView view(W, height);
        view.SetFonts(DisplayStatusFont(), DisplayLabelFont());
        view.Apply(settings);
        view.SetDepthFigure(true, true);
        QImage shown(W, height, QImage::Format_RGB32);
        QPainter painter(&shown);
        view.Compose(painter, params);
        painter.end();
        int rows = 0;
        while (36 + rows < height && shown.pixel(48, 36 + rows) == qRgb(12, 12, 12))
            ++rows;
        return rows;
    };
    const int atDefault = boxHeight(H);
    const int low = boxHeight(315);
    const int tall = boxHeight(2 * H);
    ASSERT_GT(atDefault, 40);
    EXPECT_LT(low, atDefault);
    EXPECT_NEAR(static_cast<double>(low) / atDefault, 315.0 / H, 0.12);
    EXPECT_NEAR(static_cast<double>(tall) / atDefault, 2.0, 0.25);
}
