// The depth picture's drawing rules: the blurred floor its hill shading and
// contours come from, rounded-off contours with their depth labels along
// them, and tracks thin enough for a hundred survey lines.

#include <QImage>

#include <gtest/gtest.h>

#include <gdal.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "survey/DepthContours.h"
#include "survey/DepthPicture.h"
#include "survey/DepthRaster.h"
#include "survey/PictureLines.h"
#include "survey/PictureSurface.h"

namespace {

DepthGrid GridOf(int cols, int rows, double cell, const std::function<double(double, double)>& depth)
{
    DepthGrid grid;
    grid.geometry.west = 500000;
    grid.geometry.north = 6700000;
    grid.geometry.cell = cell;
    grid.geometry.cols = cols;
    grid.geometry.rows = rows;
    grid.depth.resize(static_cast<size_t>(cols) * rows);
    grid.count.assign(grid.depth.size(), 1.0f);
    grid.spread.assign(grid.depth.size(), 0.0f);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const double d = depth(c * cell, r * cell);
            grid.depth[static_cast<size_t>(r) * cols + c] =
                std::isnan(d) ? DepthGrid::kNoDepth : static_cast<float>(d);
            grid.filled += !std::isnan(d);
        }
    return grid;
}

// Standard deviation of the shade over the cells away from the grid's edge.
double ShadeSpread(const DepthGrid& grid)
{
    std::string error;
    const std::vector<unsigned char> shade = HillShade(grid, error);
    EXPECT_EQ(error, "");
    const GridGeometry& g = grid.geometry;
    double sum = 0, squares = 0;
    int n = 0;
    for (int r = 8; r < g.rows - 8; ++r)
        for (int c = 8; c < g.cols - 8; ++c) {
            const double v = shade[static_cast<size_t>(r) * g.cols + c];
            sum += v;
            squares += v * v;
            ++n;
        }
    return std::sqrt(std::max(0.0, squares / n - (sum / n) * (sum / n)));
}

TEST(PictureSurface, NoShadingStreaksFromCentimetreNoise)
{
    // A flat floor at 12 m, gridded from lines 8 m apart: each sounding's
    // error of 2 cm is stretched across the gap to the next line, so the
    // noise runs in streaks across the lines, and a little on each cell.
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 0.02);
    std::vector<double> streak(400);
    for (double& s : streak)
        s = noise(random);
    const DepthGrid noisy = GridOf(400, 160, 0.5, [&](double east, double) {
        return 12.0 + streak[static_cast<size_t>(east / 0.5)] + noise(random) * 0.3;
    });
    // The fixture does show the fault on the grid as it is.
    EXPECT_GT(ShadeSpread(noisy), 4.0);
    EXPECT_LT(ShadeSpread(PictureSurface(noisy)), 1.5);

    // Relief of a few metres still shades.
    const DepthGrid hill = GridOf(200, 200, 0.5, [](double east, double north) {
        return 12.0 - 3.0 * std::exp(-((east - 50) * (east - 50) + (north - 50) * (north - 50)) / 300.0);
    });
    EXPECT_GT(ShadeSpread(PictureSurface(hill)), 10.0);
}

TEST(PictureSurface, HolesStayHolesAndDoNotPullTheDepths)
{
    // Cells without depth in a flat floor: the blur neither fills them nor
    // mixes the nodata value into the depths beside them.
    const DepthGrid grid = GridOf(60, 40, 1.0, [](double east, double north) {
        return (east > 20 && east < 30) || (north < 5 && east < 10) ? NAN : 9.5;
    });
    const DepthGrid surface = PictureSurface(grid);
    ASSERT_EQ(surface.depth.size(), grid.depth.size());
    for (size_t i = 0; i < grid.depth.size(); ++i) {
        if (grid.depth[i] == DepthGrid::kNoDepth)
            EXPECT_EQ(surface.depth[i], DepthGrid::kNoDepth) << i;
        else
            EXPECT_NEAR(surface.depth[i], 9.5, 1e-4) << i;
    }
    // A plane keeps its depths: the blur moves no slope.
    const DepthGrid plane = GridOf(60, 40, 1.0, [](double east, double) { return 5 + 0.1 * east; });
    const DepthGrid planeSurface = PictureSurface(plane);
    EXPECT_NEAR(planeSurface.At(30, 20), plane.At(30, 20), 1e-3);
}

TEST(PictureLines, SmoothingKeepsEndsAndShape)
{
    // A staircase of one-pixel steps, and a closed square.
    PictureLine stairs;
    for (int i = 0; i < 20; ++i) {
        stairs.emplace_back(i, i);
        stairs.emplace_back(i + 1, i);
    }
    const PictureLine smooth = SmoothedLine(stairs);
    EXPECT_EQ(smooth.front(), stairs.front());
    EXPECT_EQ(smooth.back(), stairs.back());
    for (size_t i = 1; i + 1 < smooth.size(); ++i) {
        // Near the diagonal x = y + 0.5 the steps stand for, nearer than
        // the steps' corners (0.35 px) and, away from the ends, at half that.
        const double off = std::abs(smooth[i].first - smooth[i].second - 0.5) / std::sqrt(2.0);
        EXPECT_LT(off, i > 2 && i + 3 < smooth.size() ? 0.18 : 0.34) << i;
    }
    const PictureLine square{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    const PictureLine round = SmoothedLine(square);
    EXPECT_EQ(round.front(), round.back());
    for (const auto& [x, y] : round) {
        EXPECT_GE(x, 0.0);
        EXPECT_LE(x, 10.0);
        EXPECT_FALSE(x == 0.0 && y == 0.0);  // the corner is cut
    }
}

TEST(PictureLines, ThinningDropsOnlyWhatAPixelHides)
{
    PictureLine line;
    for (int i = 0; i <= 100; ++i)
        line.emplace_back(i, (i % 2) * 0.2);  // jitter under half a pixel
    line.emplace_back(100, 50);                // a real corner
    const PictureLine thin = ThinnedLine(line, 0.5);
    ASSERT_EQ(thin.size(), 3u);
    EXPECT_EQ(thin[0], line.front());
    EXPECT_EQ(thin[1], PicturePoint(100, 0));
    EXPECT_EQ(thin[2], line.back());
}

TEST(ContourLabels, PlacedOnTheirLinesUprightAndApart)
{
    LabelRules rules;
    rules.spacing = 300;
    rules.height = 14;
    rules.right = 1000;
    rules.bottom = 1000;
    struct Case {
        const char* what;
        PictureLine line;
        int labels;      // expected count
        double degrees;  // expected rotation of each
    };
    PictureLine circle;  // radius 12: too curved for a 30 px label
    for (int i = 0; i <= 64; ++i)
        circle.emplace_back(500 + 12 * std::cos(i * M_PI / 32), 500 + 12 * std::sin(i * M_PI / 32));
    const Case cases[] = {
        {"straight, east", {{50, 100}, {950, 100}}, 3, 0},
        {"straight, drawn westward", {{950, 200}, {50, 200}}, 3, 0},
        {"northward reads upward", {{100, 950}, {100, 350}}, 2, -90},
        {"southward reads upward too", {{150, 350}, {150, 950}}, 2, -90},
        {"a little past the vertical", {{300, 300}, {310, 800}}, 1, -90 - std::atan2(10, 500) * 180 / M_PI},
        {"diagonal", {{200, 900}, {500, 600}}, 1, -45},
        {"too short", {{300, 300}, {330, 300}}, 0, 0},
        {"too curved", circle, 0, 0},
        {"outside the bounds", {{-500, 50}, {-100, 50}}, 0, 0},
    };
    for (const Case& c : cases) {
        const std::vector<LabelPlace> places = ContourLabelPlaces({c.line}, {30.0}, rules);
        EXPECT_EQ(static_cast<int>(places.size()), c.labels) << c.what;
        for (const LabelPlace& place : places) {
            EXPECT_NEAR(place.degrees, c.degrees, 0.5) << c.what;
            // On its line.
            double nearest = INFINITY;
            for (size_t i = 0; i + 1 < c.line.size(); ++i) {
                const auto [ax, ay] = c.line[i];
                const auto [bx, by] = c.line[i + 1];
                const double t = std::clamp(((place.x - ax) * (bx - ax) + (place.y - ay) * (by - ay)) /
                                                ((bx - ax) * (bx - ax) + (by - ay) * (by - ay)),
                                            0.0, 1.0);
                nearest = std::min(nearest, std::hypot(place.x - ax - t * (bx - ax),
                                                       place.y - ay - t * (by - ay)));
            }
            EXPECT_LT(nearest, 0.5) << c.what;
        }
    }

    // Two contours on top of each other: the second one's labels do not
    // cover the first one's.
    const std::vector<PictureLine> twins{{{50, 100}, {950, 100}}, {{50, 104}, {950, 104}}};
    const std::vector<LabelPlace> places = ContourLabelPlaces(twins, {30.0, 30.0}, rules);
    for (size_t a = 0; a < places.size(); ++a)
        for (size_t b = a + 1; b < places.size(); ++b)
            EXPECT_GT(std::abs(places[a].x - places[b].x), 30.0) << a << " " << b;
}

class DepthPictureFile : public ::testing::Test {
protected:
    void SetUp() override { GDALAllRegister(); }

    static QImage Render(const DepthPictureInput& input)
    {
        std::string error;
        const std::string png = DepthPicturePng(input, error);
        EXPECT_EQ(error, "");
        QImage image;
        image.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()),
                           "PNG");
        return image.convertToFormat(QImage::Format_RGB32);
    }
};

TEST_F(DepthPictureFile, ContoursCarryTheirLabels)
{
    // Depth grows eastward by 1 m in 10 m: contours every metre are
    // north-south lines, one per 10 m, each with its label.
    const DepthGrid grid = GridOf(100, 70, 1.0, [](double east, double) { return 10.0 + 0.1 * east; });
    std::string error;
    const DepthContours contours = ContourDepths(grid, 32632, 1.0, false, error);
    ASSERT_EQ(error, "");
    ASSERT_GE(contours.lines.size(), 8u);
    DepthPictureInput input;
    input.grid = &grid;
    input.epsg = 32632;
    const QImage bare = Render(input);
    input.contours = &contours.lines;
    input.contourStep = 1.0;
    const QImage drawn = Render(input);
    ASSERT_EQ(bare.size(), drawn.size());

    // Where the contours are: columns in which many pixels changed. Where
    // the labels are: the white of their halo over the depths' colours (the
    // palette has no white or grey; the note under the map changes too).
    std::map<int, int> changed, halo;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb a = bare.pixel(x, y), b = drawn.pixel(x, y);
            if (a == b)
                continue;
            ++changed[x];
            const auto white = [](QRgb c) { return qRed(c) >= 250 && qGreen(c) >= 250 && qBlue(c) >= 250; };
            const bool depthColour = std::max({qRed(a), qGreen(a), qBlue(a)}) -
                                         std::min({qRed(a), qGreen(a), qBlue(a)}) > 30;
            if (white(b) && depthColour)
                ++halo[x];
        }
    std::vector<int> contourColumns;
    for (const auto& [x, n] : changed)
        if (n > drawn.height() / 3 && (contourColumns.empty() || x > contourColumns.back() + 3))
            contourColumns.push_back(x);
    EXPECT_EQ(contourColumns.size(), contours.lines.size());
    for (int x : contourColumns) {
        int near = 0;
        for (int dx = -12; dx <= 12; ++dx)
            near += halo.count(x + dx) ? halo.at(x + dx) : 0;
        EXPECT_GT(near, 20) << "no label by the contour at x " << x;
    }
    for (const auto& [x, n] : halo) {
        bool byAContour = false;
        for (int c : contourColumns)
            byAContour = byAContour || std::abs(x - c) <= 12;
        EXPECT_TRUE(byAContour) << "a label away from the contours at x " << x;
    }
}

TEST_F(DepthPictureFile, AHundredTracksStayThin)
{
    // 100 east-west lines 5 m apart over 500 m, a point every 0.3 m with
    // GPS jitter of a decimetre.
    const DepthGrid grid = GridOf(500, 500, 1.0, [](double east, double north) {
        return 8.0 + 0.01 * east + 0.005 * north;
    });
    std::mt19937 random(3);
    std::normal_distribution<double> jitter(0.0, 0.1);
    DepthPictureInput input;
    input.grid = &grid;
    input.epsg = 32632;
    input.tracks.resize(4);
    for (int line = 0; line < 100; ++line) {
        auto& track = input.tracks[static_cast<size_t>(line / 25)];
        const double north = grid.geometry.north - 2.5 - 5.0 * line;
        for (double e = 0; e <= 500; e += 0.3) {
            const double east = line % 2 == 0 ? e : 500 - e;
            track.emplace_back(grid.geometry.west + east + jitter(random), north + jitter(random));
        }
    }
    const QImage image = Render(input);
    // Down columns across the map: every line crossed, by one or two pixels
    // of the track's red.
    const auto red = [](QRgb c) { return qRed(c) > 150 && qGreen(c) < 90 && qBlue(c) < 90; };
    for (int x = image.width() / 5; x < image.width() * 3 / 5; x += image.width() / 10) {
        int runs = 0, widest = 0, run = 0;
        for (int y = 0; y < image.height(); ++y) {
            if (red(image.pixel(x, y))) {
                ++run;
                continue;
            }
            if (run > 0) {
                ++runs;
                widest = std::max(widest, run);
            }
            run = 0;
        }
        EXPECT_EQ(runs, 100) << "column " << x;
        EXPECT_LE(widest, 2) << "column " << x;
    }
}

}  // namespace
