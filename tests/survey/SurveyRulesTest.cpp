// The survey's pure rules: the spike filter, the UTM zone and centre of a
// survey, the time line of pings and fixes, how a log's pings become
// soundings, and the grid's extent.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "survey/DepthContours.h"
#include "survey/DepthGrid.h"
#include "survey/Sounding.h"
#include "survey/SpikeFilter.h"
#include "survey/Survey.h"
#include "export/PingPositioner.h"
#include "survey/SurveyTime.h"
#include "survey/UtmZone.h"

namespace {

TEST(SpikeFilterRules, MedianOfFourEachSide)
{
    struct Case {
        const char* what;
        std::vector<double> depths;
        std::vector<bool> spikes;
    } cases[] = {
        {"flat floor", {10, 10, 10, 10, 10}, {0, 0, 0, 0, 0}},
        {"0.6 m off at 10 m: beyond the 0.5 m floor", {10, 10, 10, 10, 10.6, 10, 10, 10, 10},
         {0, 0, 0, 0, 1, 0, 0, 0, 0}},
        {"0.4 m off at 10 m: kept", {10, 10, 10, 10, 10.4, 10, 10, 10, 10},
         {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"0.9 m off at 20 m: within 5 %", {20, 20, 20, 20, 20.9, 20, 20, 20, 20},
         {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"1.1 m off at 20 m: beyond 5 %", {20, 20, 20, 20, 18.9, 20, 20, 20, 20},
         {0, 0, 0, 0, 1, 0, 0, 0, 0}},
        {"at the start of the track", {5, 10, 10, 10, 10, 10}, {1, 0, 0, 0, 0, 0}},
        {"at the end of the track", {10, 10, 10, 10, 10, 15}, {0, 0, 0, 0, 0, 1}},
        {"two spikes side by side", {10, 10, 10, 10, 14, 14, 10, 10, 10, 10},
         {0, 0, 0, 0, 1, 1, 0, 0, 0, 0}},
        // 0.05 m a ping: a 1 in 8 slope under a boat at 2 m/s pinging 5 times a
        // second, ends of the track included.
        {"a steady slope is no spike", {10, 10.05, 10.1, 10.15, 10.2, 10.25, 10.3, 10.35, 10.4},
         {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"the fifth ping away is no neighbour", {30, 10, 10, 10, 10, 10.45, 10, 10, 10, 10},
         {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a single depth", {7}, {0}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FindSpikes(c.depths), c.spikes);
    }
    // A range of a longer list sees no neighbour outside it.
    const std::vector<double> joined{50, 50, 50, 10, 10, 10, 10};
    EXPECT_EQ(FindSpikes(joined, 3, 7), std::vector<bool>(4, false));
}

// False bottoms in bursts of up to twelve pings, on a sloping floor with
// noise: the burst is rejected and the good pings beside it are kept. Near
// the track's ends the window is shorter: a burst there is found while the
// good pings between it and the end outnumber it.
TEST(SpikeFilterRules, BurstsOfUpToTwelvePings)
{
    for (size_t burst = 1; burst <= kSpikeSide; ++burst)
        for (const size_t at : {size_t{12}, size_t{40}, size_t{88 - burst}, size_t{2 * burst},
                                size_t{100 - 2 * burst - 1}}) {
            for (const double offset : {-3.0, 2.0}) {
                SCOPED_TRACE(std::to_string(burst) + " pings at " + std::to_string(at) + ", " +
                             std::to_string(offset) + " m");
                std::vector<double> depths;
                std::vector<bool> expected;
                for (size_t i = 0; i < 100; ++i) {
                    const bool bad = i >= at && i < at + burst;
                    // 0.015 m a ping (a slope of 1 in 27 at 0.4 m a ping) and
                    // ±0.05 m of noise.
                    depths.push_back(10.0 + 0.015 * i + 0.05 * std::sin(i * 2.7) +
                                     (bad ? offset : 0));
                    expected.push_back(bad);
                }
                EXPECT_EQ(FindSpikes(depths), expected);
            }
        }
}

TEST(UtmZoneRules, ZoneOfPosition)
{
    struct Case {
        const char* what;
        double lat, lon;
        int epsg;
    } cases[] = {
        {"Bergen: zone 32 widened over Norway", 60.39, 5.32, 32632},
        {"North Sea west of the widening", 60.39, 2.5, 32631},
        {"Denmark, below the widening", 55.5, 5.0, 32631},
        {"Sydney", -33.86, 151.21, 32756},
        {"just west of Greenwich", 51.0, -0.1, 32630},
        {"just east of Greenwich", 51.0, 0.1, 32631},
        {"the equator counts as north", 0.0, 30.5, 32636},
        {"Svalbard: zone 33", 78.2, 15.6, 32633},
        {"Svalbard: zone 35 instead of 34", 78.0, 22.0, 32635},
        {"east of 180 wraps to zone 1", -16.0, 180.5, 32701},
        {"at -180", 10.0, -180.0, 32601},
        {"just west of 180", -10.0, 179.9, 32760},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(UtmEpsgOf(c.lat, c.lon), c.epsg);
    }
}

TEST(UtmZoneRules, CentreTakesTheShortArc)
{
    struct Case {
        const char* what;
        std::vector<GeoPoint> points;
        double lat, lon;
    } cases[] = {
        {"one point", {{60.0, 5.0}}, 60.0, 5.0},
        {"middle of the span, not the mean", {{60.0, 5.0}, {60.0, 5.1}, {60.0, 5.1}, {61.0, 5.4}},
         60.5, 5.2},
        {"across 180", {{-17.0, 179.8}, {-17.2, -179.6}}, -17.1, -179.9},
        {"across 180, west of it", {{-17.0, 179.6}, {-17.2, -179.8}}, -17.1, 179.9},
        {"across 0", {{50.0, -0.4}, {50.0, 0.2}}, 50.0, -0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GeoPoint centre{};
        ASSERT_TRUE(CentreOf(c.points, centre));
        EXPECT_NEAR(centre.latitude, c.lat, 1e-9);
        EXPECT_NEAR(centre.longitude, c.lon, 1e-9);
    }
    GeoPoint none{};
    EXPECT_FALSE(CentreOf({}, none));
}

RecordTime Stamp(int y, int mo, int d, int h, int mi, int s, int hs)
{
    return RecordTime{y, mo, d, h, mi, s, hs};
}

TEST(SurveyTimeRules, FixesOnTheStampsTimeLine)
{
    const double dec13 = SecondsSinceEpoch(2026, 12, 13, 0.0);
    EXPECT_EQ(dec13, 1797120000.0);
    GpsFix gga;
    gga.utcSeconds = 12 * 3600 + 0.5;
    GpsFix rmc = gga;
    rmc.dateYear = 2026, rmc.dateMonth = 12, rmc.dateDay = 13;
    GpsFix lateGga;
    lateGga.utcSeconds = 86399.8;
    GpsFix earlyGga;
    earlyGga.utcSeconds = 0.3;
    GpsFix noTime;

    struct Case {
        const char* what;
        GpsFix fix;
        std::optional<RecordTime> stamp;
        std::optional<double> t;
    } cases[] = {
        {"RMC: its own date", rmc, std::nullopt, dec13 + 43200.5},
        {"RMC date wins over the stamp's", rmc, Stamp(2026, 12, 14, 12, 0, 0, 0), dec13 + 43200.5},
        {"GGA: the stamp's date", gga, Stamp(2026, 12, 13, 11, 59, 59, 90), dec13 + 43200.5},
        {"GGA just before midnight, stamp just after", lateGga, Stamp(2026, 12, 14, 0, 0, 0, 10),
         dec13 + 86399.8},
        {"GGA just after midnight, stamp just before", earlyGga,
         Stamp(2026, 12, 13, 23, 59, 59, 90), dec13 + 86400.3},
        // Without a time of its own the fix could be of any age.
        {"no time in the sentence: none", noTime, Stamp(2026, 12, 13, 1, 2, 3, 40), std::nullopt},
        {"no date anywhere", gga, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<double> t = FixTime(c.fix, c.stamp);
        ASSERT_EQ(t.has_value(), c.t.has_value());
        if (t) {
            EXPECT_NEAR(*t, *c.t, 1e-6);
        }
    }
}

TEST(SurveyTimeRules, CalendarRoundTrip)
{
    for (const RecordTime& t : {Stamp(2026, 12, 13, 12, 34, 56, 78), Stamp(2024, 2, 29, 23, 59, 59, 99),
                                Stamp(2000, 1, 1, 0, 0, 0, 0), Stamp(1999, 12, 31, 6, 0, 0, 1)}) {
        const RecordTime back = RecordTimeAt(SecondsSinceEpoch(t));
        EXPECT_EQ(IsoText(back, true), IsoText(t, true));
    }
}

TEST(SoundingRules, PingsOfALogBecomeSoundings)
{
    // Fixes once a second along a meridian, given out of order; none from
    // 10 s to 14 s.
    std::vector<TimedFix> fixes;
    for (int s : {3, 1, 2, 0, 4, 5, 6, 7, 8, 9, 15, 16})
        fixes.push_back(TimedFix{1000.0 + s, 60.0 + s * 1e-5, 5.0});
    std::vector<PingDepth> pings;
    for (int i = 0; i <= 32; ++i)
        pings.push_back(PingDepth{1000.0 + i * 0.5, 10.0, i + 1});
    pings[3].depth = NAN;          // no valid altitude
    pings[5].depth = 13.0;         // a spike
    pings[7].t = NAN;              // no UTC time
    pings[24].depth = 16.0;        // a spike among pings without position:
                                   // its neighbours are there all the same
    std::vector<Sounding> out;
    SoundingCounts counts;
    AppendLogSoundings(pings, fixes, 2, out, counts);

    EXPECT_EQ(counts.pings, 33);
    EXPECT_EQ(counts.noDepth, 1);
    // 7 has no time; 9.5 s on to 14.5 s lie between fixes 6 s apart, more
    // than the span a position is interpolated over.
    EXPECT_EQ(counts.noPosition, 1 + 11);
    EXPECT_EQ(counts.noTime, 1);
    EXPECT_EQ(counts.soundings, 33 - 1 - 12);
    EXPECT_EQ(counts.spikes, 1);
    EXPECT_EQ(static_cast<int64_t>(out.size()), counts.soundings);
    for (const Sounding& s : out) {
        EXPECT_EQ(s.log, 2);
        EXPECT_EQ(s.rejected, s.ping == 6) << s.ping;
        EXPECT_NE(s.ping, 4);
        EXPECT_NE(s.ping, 8);
        EXPECT_NE(s.ping, 25);  // in the gap: no position, so no sounding
    }
    // Ping 2 at 1000.5 s lies halfway between the first two fixes.
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out[1].ping, 2);
    EXPECT_NEAR(out[1].latitude, 60.0 + 0.5e-5, 1e-12);
    EXPECT_DOUBLE_EQ(out[1].t, 1000.5);
}

TEST(SoundingRules, ValidAltitude)
{
    EXPECT_TRUE(ValidAltitude(0.3));
    EXPECT_FALSE(ValidAltitude(0.0));  // no bottom found
    EXPECT_FALSE(ValidAltitude(-1.0));
    EXPECT_FALSE(ValidAltitude(NAN));
    EXPECT_FALSE(ValidAltitude(INFINITY));
}

TEST(DepthGridRules, ExtentOnWholeCells)
{
    const std::vector<ProjectedSounding> soundings{{500003.2, 6700010.7, 5}, {500020.9, 6700001.1, 6}};
    std::string error;
    const GridGeometry g = GridAround(soundings, 2.0, 6.0, error);
    ASSERT_EQ(error, "");
    EXPECT_DOUBLE_EQ(g.west, 499996.0);
    EXPECT_DOUBLE_EQ(g.north, 6700018.0);
    // Every sounding and its fill distance inside.
    EXPECT_GE(g.west + g.cols * g.cell, 500020.9 + 6.0);
    EXPECT_LE(g.north - g.rows * g.cell, 6700001.1 - 6.0);
    EXPECT_LT(g.west + (g.cols - 1) * g.cell, 500020.9 + 6.0);

    // Kilometres of survey at millimetre cells: refused with the reason.
    const std::vector<ProjectedSounding> wide{{400000, 6600000, 5}, {450000, 6650000, 6}};
    error.clear();
    GridAround(wide, 0.001, 0.003, error);
    EXPECT_NE(error.find("choose a larger --grid"), std::string::npos) << error;

    // Cells so small that the edges' multiples of them overflow or fall below
    // the coordinates' precision: refused, never a count that wraps.
    for (const double cell : {5e-324, 1e-310, 1e-305, 1e-300, 1e-100, 1e-9}) {
        SCOPED_TRACE(cell);
        for (const double fill : {0.0, 3.0 * cell, 1.0}) {
            error.clear();
            const GridGeometry tiny = GridAround(soundings, cell, fill, error);
            EXPECT_NE(error.find("choose a larger --grid"), std::string::npos) << error;
            EXPECT_EQ(tiny.cols * static_cast<int64_t>(tiny.rows), 0);
        }
    }
}

TEST(DepthContourRules, RoundSteps)
{
    struct Case {
        double shallow, deep;
        double step;
    } cases[] = {
        {5, 21, 2}, {0, 100, 10}, {10, 10.4, 0.1}, {2, 3, 0.1}, {0, 7, 1}, {3, 3, 1},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ContourStepFor(c.shallow, c.deep), c.step) << c.shallow << " " << c.deep;
}

}  // namespace

namespace {

// Gridding projected soundings directly: a scatter over a plane, soundings
// all on one straight line (no triangle to interpolate in) and all in one
// cell (a boat at anchor). Cells near the soundings get the depth; cells
// beyond the fill distance get none.
TEST(DepthGridRules, GridsEveryLayoutOfSoundings)
{
    const auto plane = [](double e, double n) { return 5.0 + 0.1 * e + 0.05 * n; };
    struct Case {
        const char* what;
        std::vector<ProjectedSounding> soundings;
    } cases[] = {{"scatter", {}}, {"one line", {}}, {"one cell", {}}};
    for (int i = 0; i < 400; ++i) {
        const double e = (i * 37 % 100) * 0.3, n = (i * 61 % 100) * 0.2;
        cases[0].soundings.push_back({e, n, plane(e, n)});
    }
    for (int i = 0; i <= 60; ++i)
        cases[1].soundings.push_back({i * 0.5, 10.0, plane(i * 0.5, 10.0)});
    for (int i = 0; i < 30; ++i)
        cases[2].soundings.push_back({10.2 + i * 0.01, 10.3, 7.5});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const double cell = 1.0, fill = 3.0;
        const GridGeometry g = GridAround(c.soundings, cell, fill, error);
        const DepthGrid grid = BuildDepthGrid(c.soundings, g, fill, error);
        ASSERT_EQ(error, "");
        ASSERT_GT(grid.filled, 0);
        int64_t filled = 0;
        for (int row = 0; row < g.rows; ++row)
            for (int col = 0; col < g.cols; ++col) {
                const double e = g.CentreEasting(col), n = g.CentreNorthing(row);
                double nearest = INFINITY;
                const ProjectedSounding* at = nullptr;
                for (const ProjectedSounding& s : c.soundings) {
                    const double d = std::hypot(s.easting - e, s.northing - n);
                    if (d < nearest) {
                        nearest = d;
                        at = &s;
                    }
                }
                const float depth = grid.At(col, row);
                filled += depth != DepthGrid::kNoDepth;
                if (nearest > fill + cell) {
                    EXPECT_EQ(depth, DepthGrid::kNoDepth) << col << "," << row;
                } else if (nearest < cell / 2) {
                    ASSERT_NE(depth, DepthGrid::kNoDepth) << col << "," << row;
                    EXPECT_NEAR(depth, at->depth, 0.15) << col << "," << row;
                }
            }
        EXPECT_EQ(filled, grid.filled);
    }
}

}  // namespace

namespace {

TEST(SurveyAutomaticCell, SmallestRoundCellWithinAMillionCells)
{
    const struct {
        double width, height, cell;
    } cases[] = {
        {0.0, 0.0, 0.5},          // one spot: the finest cell
        {300.0, 200.0, 0.5},      // a harbour basin
        {900.0, 700.0, 1.0},
        {2000.0, 1500.0, 2.0},
        {4000.0, 1000.0, 5.0},    // a river reach
        {30000.0, 20000.0, 50.0}, // a lake
    };
    for (const auto& c : cases) {
        const double cell = AutomaticCellSize(c.width, c.height);
        EXPECT_DOUBLE_EQ(cell, c.cell) << c.width << " x " << c.height;
        EXPECT_LE((c.width / cell + 7) * (c.height / cell + 7), 1.0e6);
    }
}

}  // namespace
