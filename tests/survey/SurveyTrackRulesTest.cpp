// How a survey's pings get their place and time, and which cells may hold a
// depth: positions only between fixes close enough in time, the pings of one
// backlog spread over their run, and the fill distance measured to the
// soundings themselves.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "survey/FillMask.h"
#include "survey/FixGap.h"
#include "survey/SharedStamps.h"

namespace {

TEST(SoundingPosition, OnlyBetweenFixesCloseInTime)
{
    const TimedFix at10{10.0, 60.0, 5.0};
    const TimedFix at11{11.0, 60.001, 5.0};
    const TimedFix at15{15.0, 60.005, 5.0};
    const TimedFix at16{16.0, 60.006, 5.0};
    struct Case {
        const char* what;
        const TimedFix* before;
        const TimedFix* after;
        double t;
        std::optional<double> latitude;
    } cases[] = {
        {"between fixes a second apart", &at10, &at11, 10.25, 60.00025},
        {"between fixes five seconds apart", &at10, &at15, 12.0, 60.002},
        {"between fixes six seconds apart: an outage", &at10, &at16, 10.2, std::nullopt},
        {"after the last fix", &at10, nullptr, 10.2, std::nullopt},
        {"at a fix's own time", &at10, nullptr, 10.0, 60.0},
        {"before the first fix", nullptr, &at10, 9.8, std::nullopt},
        {"no time", &at10, &at11, NAN, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<PingPosition> p = SoundingPositionAt(c.before, c.after, c.t);
        ASSERT_EQ(p.has_value(), c.latitude.has_value());
        if (p) {
            EXPECT_NEAR(p->latitude, *c.latitude, 1e-9);
        }
    }
}

TEST(SharedStamps, ABacklogIsSpreadOverItsRun)
{
    struct Case {
        const char* what;
        std::vector<StampedPing> pings;
        std::vector<double> times;
    } cases[] = {
        {"no shared stamp", {{1.0, false}, {1.2, false}, {1.4, false}}, {1.0, 1.2, 1.4}},
        {"three pings of one stamp before the next",
         {{1.0, false}, {1.2, false}, {1.4, false}, {1.4, true}, {1.4, true}, {2.0, false},
          {2.2, false}},
         {1.0, 1.2, 1.4, 1.6, 1.8, 2.0, 2.2}},
        {"a run before a pause keeps the usual interval",
         {{1.0, false}, {1.2, false}, {1.4, false}, {1.4, true}, {9.0, false}, {9.2, false}},
         {1.0, 1.2, 1.4, 1.6, 9.0, 9.2}},
        {"a run at the end of the log", {{1.0, false}, {1.5, false}, {1.5, true}}, {1.0, 1.5, 2.0}},
        {"a run after a ping without a time stays without",
         {{1.0, false}, {1.2, false}, {NAN, false}, {NAN, true}, {1.8, false}},
         {1.0, 1.2, NAN, NAN, 1.8}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpreadSharedStamps(c.pings);
        ASSERT_EQ(c.pings.size(), c.times.size());
        for (size_t i = 0; i < c.times.size(); ++i) {
            if (std::isnan(c.times[i])) {
                EXPECT_TRUE(std::isnan(c.pings[i].t)) << i;
            } else {
                EXPECT_NEAR(c.pings[i].t, c.times[i], 1e-9) << i;
            }
        }
    }
}

// The mask against the plain rule, cell by cell: a cell is filled when a
// sounding lies in it or its centre is within the fill distance of one.
TEST(FillMask, MeasuresToTheSoundings)
{
    GridGeometry g;
    g.west = 100.0;
    g.north = 200.0;
    g.cell = 1.0;
    g.cols = 40;
    g.rows = 30;
    std::vector<ProjectedSounding> soundings;
    uint32_t seed = 7;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) / 16777216.0;
    };
    for (int i = 0; i < 60; ++i)
        soundings.push_back({100.0 + 40.0 * next(), 170.0 + 30.0 * next(), 5.0});
    // A sounding 0.6 m from a cell's centre, the cell beside its own: a fill
    // of 0.5 m leaves that cell empty, though its neighbour holds soundings.
    soundings.push_back({110.9, 180.5, 5.0});
    for (const double fill : {0.0, 0.5, 1.5, 3.0, 7.3}) {
        SCOPED_TRACE(fill);
        const std::vector<uint8_t> mask = FillMask(soundings, g, fill);
        ASSERT_EQ(mask.size(), static_cast<size_t>(g.cols * g.rows));
        for (int row = 0; row < g.rows; ++row)
            for (int col = 0; col < g.cols; ++col) {
                bool filled = false;
                for (const ProjectedSounding& s : soundings) {
                    const bool inside = std::floor(s.easting - g.west) == col &&
                                        std::floor(g.north - s.northing) == row;
                    const double d = std::hypot(s.easting - g.CentreEasting(col),
                                                s.northing - g.CentreNorthing(row));
                    filled = filled || inside || d <= fill;
                }
                ASSERT_EQ(mask[static_cast<size_t>(row * g.cols + col)] != 0, filled)
                    << col << "," << row;
            }
    }
    const std::vector<uint8_t> half = FillMask({{110.9, 180.5, 5.0}}, g, 0.5);
    EXPECT_EQ(half[static_cast<size_t>(19 * g.cols + 10)], 1);  // its own cell
    EXPECT_EQ(half[static_cast<size_t>(19 * g.cols + 11)], 0);  // 0.6 m to the centre
}

}  // namespace
