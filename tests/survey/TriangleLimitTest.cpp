// How far the depth grid interpolates: linear in the triangles within the
// limit, the line spacing the triangles show, the survey lines of a track, and a grid
// that takes no depth across the long triangles at the end of a cross line.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "survey/DepthGrid.h"
#include "survey/SurveyLines.h"
#include "survey/TriangleLimit.h"

namespace {

bool InTriangle(double px, double py, const double (&x)[3], const double (&y)[3])
{
    const auto side = [&](int a, int b) {
        return (x[b] - x[a]) * (py - y[a]) - (y[b] - y[a]) * (px - x[a]);
    };
    const double s0 = side(0, 1), s1 = side(1, 2), s2 = side(2, 0);
    return (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
}

// A small triangle beside a long thin one, corners off the cell centres, on
// a sloping plane: the cells of the triangles within the limit get the
// plane's depth, the others are left alone.
TEST(TriangleLimit, InterpolatesInTheTrianglesWithinTheLimit)
{
    const auto plane = [](double e, double n) { return 2.0 + 0.3 * e - 0.1 * n; };
    const std::vector<double> x{0.3, 4.2, 0.1, 23.4};
    const std::vector<double> y{0.2, 0.4, 4.7, 17.9};
    std::vector<double> z;
    for (size_t i = 0; i < x.size(); ++i)
        z.push_back(plane(x[i], y[i]));
    const std::vector<Triangle> triangles{{0, 1, 2}, {1, 3, 2}};
    GridGeometry g;
    g.west = -1.0;
    g.north = 20.0;
    g.cell = 1.0;
    g.cols = 26;
    g.rows = 22;
    struct Case {
        double maxEdge;
        bool small, large;  // which triangle is interpolated
    } cases[] = {{INFINITY, true, true}, {10.0, true, false}, {3.0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxEdge);
        const size_t cells = static_cast<size_t>(g.cols * g.rows);
        std::vector<float> depth(cells, DepthGrid::kNoDepth);
        std::vector<uint8_t> covered(cells, 0);
        InterpolateInTriangles(triangles, x, y, z, g, c.maxEdge, depth, covered);
        int marked = 0;
        for (int row = 0; row < g.rows; ++row)
            for (int col = 0; col < g.cols; ++col) {
                const double e = g.CentreEasting(col), n = g.CentreNorthing(row);
                const bool inSmall = InTriangle(e, n, {x[0], x[1], x[2]}, {y[0], y[1], y[2]});
                const bool inLarge = InTriangle(e, n, {x[1], x[3], x[2]}, {y[1], y[3], y[2]});
                const bool expected = (c.small && inSmall) || (c.large && inLarge);
                const size_t i = static_cast<size_t>(row * g.cols + col);
                EXPECT_EQ(covered[i] != 0, expected) << col << "," << row;
                if (expected) {
                    EXPECT_NEAR(depth[i], plane(e, n), 1e-4) << col << "," << row;
                } else {
                    EXPECT_EQ(depth[i], DepthGrid::kNoDepth) << col << "," << row;
                }
                marked += expected;
            }
        EXPECT_EQ(marked > 0, c.small || c.large);
    }
}

// Lines 8 m apart with soundings every half metre, and a cross line over
// them: the triangles joining two lines are about 8 m long.
TEST(TriangleLimit, MedianSpacingOfNeighbouringLines)
{
    std::vector<double> x, y;
    std::vector<int32_t> line;
    for (int l = 0; l < 5; ++l)
        for (int i = 0; i <= 120; ++i) {
            x.push_back(i * 0.5 + 0.05 * (i % 3));
            y.push_back(l * 8.0 + 0.1 * (i % 2));
            line.push_back(l);
        }
    for (int i = 0; i <= 80; ++i) {
        x.push_back(30.2);
        y.push_back(-4.0 + i * 0.5);
        line.push_back(5);
    }
    const std::vector<Triangle> triangles = DelaunayTriangles(x, y);
    ASSERT_FALSE(triangles.empty());
    const double spacing = MedianLineSpacing(triangles, x, y, line);
    EXPECT_GT(spacing, 7.9);
    EXPECT_LT(spacing, 8.5);
    // One line, however it is triangulated, has no spacing.
    EXPECT_TRUE(std::isnan(MedianLineSpacing(triangles, x, y, std::vector<int32_t>(x.size(), 0))));
}

// A lawnmower track (legs east and west, half-circle turns, GPS noise of a
// few decimetres) in two logs: each leg is one line, and a log begins a line.
TEST(SurveyLines, EachLegAndEachLogIsALine)
{
    std::vector<Sounding> soundings;
    std::vector<int> leg;  // -1 in a turn
    uint32_t seed = 3;
    const auto noise = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return ((seed >> 8) / 16777216.0 - 0.5) * 0.6;
    };
    const double kPi = 3.14159265358979323846;
    const auto add = [&](double e, double n, int log, int onLeg) {
        Sounding s{};
        s.easting = e + noise();
        s.northing = n + noise();
        s.log = log;
        soundings.push_back(s);
        leg.push_back(onLeg);
    };
    int legs = 0;
    for (int log = 0; log < 2; ++log)
        for (int l = 0; l < 3; ++l, ++legs) {
            const double north = legs * 10.0;
            const bool east = legs % 2 == 0;
            for (double d = 0; d <= 100.0; d += 0.4)
                add(east ? d : 100.0 - d, north, log, legs);
            if (l == 2)
                continue;  // the log ends on this leg
            for (double a = 0; a < kPi; a += 0.04)
                add(east ? 100.0 + 5.0 * std::sin(a) : -5.0 * std::sin(a),
                    north + 5.0 - 5.0 * std::cos(a), log, -1);
        }
    const std::vector<int32_t> lines = SurveyLineNumbers(soundings);
    ASSERT_EQ(lines.size(), soundings.size());
    std::vector<std::set<int32_t>> ofLeg(static_cast<size_t>(legs));
    for (size_t i = 0; i < soundings.size(); ++i) {
        if (i > 0) {
            EXPECT_GE(lines[i], lines[i - 1]) << i;
        }
        // The last few metres of a leg already look into the turn.
        const bool nearEnd = std::fmod(soundings[i].easting + 200.0, 100.0) > 96.0 ||
                             std::fmod(soundings[i].easting + 200.0, 100.0) < 4.0;
        if (leg[i] >= 0 && !nearEnd)
            ofLeg[static_cast<size_t>(leg[i])].insert(lines[i]);
    }
    std::set<int32_t> seen;
    for (int l = 0; l < legs; ++l) {
        SCOPED_TRACE(l);
        ASSERT_EQ(ofLeg[static_cast<size_t>(l)].size(), 1u);
        EXPECT_TRUE(seen.insert(*ofLeg[static_cast<size_t>(l)].begin()).second);
    }
}

// Two lines 8 m apart at 10 m, and a cross line whose end 6 m beyond the
// southern line is 16 m deep (a cliff): the triangles from that end to the
// lines' far parts are long. With a fill of 8 m every cell south of the line
// is near a sounding. A depth between 10 and 16 m is interpolated in a
// triangle with corners at both depths, so a cell farther than the limit
// from every 16 m sounding that has one was interpolated across a longer
// triangle.
TEST(DepthGridRules, NoDepthInterpolatedAcrossLongTriangles)
{
    std::vector<ProjectedSounding> soundings, deep;
    for (int l = 0; l < 2; ++l)
        for (double e = 0; e <= 60.0; e += 0.5)
            soundings.push_back({e, l * 8.0, 10.0, l});
    for (double n = -6.0; n <= 14.0; n += 0.5) {
        soundings.push_back({30.25, n, n < -0.5 ? 16.0 : 10.0, 2});
        if (n < -0.5)
            deep.push_back(soundings.back());
    }
    const double cell = 1.0, fill = 8.0;
    std::string error;
    const GridGeometry g = GridAround(soundings, cell, fill, error);
    const DepthGrid unlimited = BuildDepthGrid(soundings, g, fill, INFINITY, error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(unlimited.maxEdge, INFINITY);
    // In-between depths south of the line, farther than `limit` from the cliff.
    const auto farInterpolated = [&](const DepthGrid& grid, double limit) {
        int cells = 0;
        for (int row = 0; row < g.rows; ++row)
            for (int col = 0; col < g.cols; ++col) {
                const double e = g.CentreEasting(col), n = g.CentreNorthing(row);
                const float d = grid.At(col, row);
                if (n > 0.0 || d == DepthGrid::kNoDepth || !(d > 10.01f && d < 15.99f))
                    continue;
                bool far = true;
                for (const ProjectedSounding& s : deep)
                    far = far && std::hypot(s.easting - e, s.northing - n) > limit;
                cells += far;
            }
        return cells;
    };
    const struct {
        const char* what;
        double maxEdge, expected;
    } cases[] = {{"12 m", 12.0, 12.0}, {"twice the line spacing", NAN, 16.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DepthGrid grid = BuildDepthGrid(soundings, g, fill, c.maxEdge, error);
        ASSERT_EQ(error, "");
        EXPECT_NEAR(grid.maxEdge, c.expected, 0.5);
        EXPECT_GT(farInterpolated(unlimited, grid.maxEdge), 0);  // the fault the limit keeps out
        EXPECT_EQ(farInterpolated(grid, grid.maxEdge), 0);
        // Those cells keep a depth, one side's: the fill still reaches them.
        EXPECT_EQ(grid.filled, unlimited.filled);
        // Between the lines the triangles are short: interpolated, 10 m.
        for (double e : {5.0, 15.0, 45.0})
            EXPECT_NEAR(grid.At(static_cast<int>(std::floor(e - g.west)),
                                static_cast<int>(std::floor(g.north - 4.0))),
                        10.0, 1e-3)
                << e;
    }
}

}  // namespace
