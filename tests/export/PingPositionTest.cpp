// The position at a ping's time from the GPS fixes around it.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "export/PingPosition.h"

namespace {

// One row of the table: a description shown by SCOPED_TRACE, the fix before and the fix after
// (absent: none), the ping time t, and the expected position (nullopt: none).
struct PositionCase {
    const char* what;
    std::optional<TimedFix> before;
    std::optional<TimedFix> after;
    double t;
    std::optional<PingPosition> expected;
};

TEST(PingPositionRules, PositionAtTable)
{
    // These rows show a default window of 2 s. In "unequal gap" the ping lies 1.5 of 3.5 s along,
    // so the latitude is 0.7 × 1.5 / 3.5 = 0.3, aged 1.5 s to the nearer, earlier fix. In "west to
    // east" the track moves 0.2° west from -179.9, so at 0.75 it reaches -180.05, which wraps to
    // 179.95, aged 0.25 s to the later fix.
    const PositionCase cases[] = {
        {"halfway between two fixes", TimedFix{10.0, 60.0, 10.0}, TimedFix{11.0, 60.002, 10.004}, 10.5,
         PingPosition{60.001, 10.002, 0.5, true}},
        {"nearer the later fix: age to that one", TimedFix{10.0, 60.0, 10.0},
         TimedFix{11.0, 60.01, 10.0}, 10.8, PingPosition{60.008, 10.0, 0.2, true}},
        {"on a fix's time", TimedFix{10.0, 60.0, 10.0}, TimedFix{11.0, 61.0, 10.0}, 10.0,
         PingPosition{60.0, 10.0, 0.0, true}},
        {"unequal gap, both within the window", TimedFix{10.0, 0.0, 0.0}, TimedFix{13.5, 0.7, 0.0},
         11.5, PingPosition{0.3, 0.0, 1.5, true}},
        {"later fix beyond the window: the earlier one", TimedFix{10.0, 60.0, 10.0},
         TimedFix{13.0, 61.0, 11.0}, 10.5, PingPosition{60.0, 10.0, 0.5, false}},
        {"earlier fix too old, later one near: none", TimedFix{10.0, 60.0, 10.0},
         TimedFix{12.6, 61.0, 11.0}, 12.5, std::nullopt},
        {"only an earlier fix, recent", TimedFix{10.0, -33.9, 151.2}, std::nullopt, 11.9,
         PingPosition{-33.9, 151.2, 1.9, false}},
        {"only an earlier fix, exactly the window old", TimedFix{10.0, -33.9, 151.2}, std::nullopt,
         12.0, PingPosition{-33.9, 151.2, 2.0, false}},
        {"only an earlier fix, too old", TimedFix{10.0, -33.9, 151.2}, std::nullopt, 12.01,
         std::nullopt},
        {"only a later fix", std::nullopt, TimedFix{10.5, 60.0, 10.0}, 10.0, std::nullopt},
        {"no fix at all", std::nullopt, std::nullopt, 10.0, std::nullopt},
        {"southern hemisphere", TimedFix{0.0, -45.0, 170.0}, TimedFix{2.0, -45.002, 170.002}, 0.5,
         PingPosition{-45.0005, 170.0005, 0.5, true}},
        {"east to west across 180°", TimedFix{0.0, 0.0, 179.9}, TimedFix{1.0, 0.0, -179.9}, 0.25,
         PingPosition{0.0, 179.95, 0.25, true}},
        {"west to east across 180°", TimedFix{0.0, 0.0, -179.9}, TimedFix{1.0, 0.0, 179.9}, 0.75,
         PingPosition{0.0, 179.95, 0.25, true}},
        {"a 'before' fix later than t is not used", TimedFix{10.5, 60.0, 10.0}, std::nullopt, 10.0,
         std::nullopt},
        {"an 'after' fix at t is not used for interpolation", TimedFix{9.0, 60.0, 10.0},
         TimedFix{10.0, 61.0, 11.0}, 10.0, PingPosition{60.0, 10.0, 1.0, false}},
    };
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(c.what);
        // PositionAt takes pointers, so a present fix is passed by address and an absent one as
        // nullptr.
        const auto got = PositionAt(c.before ? &*c.before : nullptr, c.after ? &*c.after : nullptr, c.t);
        // A mismatch ends the whole test, not only this row, so an absent result is never read
        // below.
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (!got)
            continue;
        EXPECT_NEAR(got->latitude, c.expected->latitude, 1e-9);
        // Longitudes compare on the circle: 180 and -180 are one meridian.
        double dlon = got->longitude - c.expected->longitude;
        // Brings the difference into -180..180: a result of -180 against an expected 180 gives
        // -360, then 0.
        if (dlon > 180.0)
            dlon -= 360.0;
        if (dlon < -180.0)
            dlon += 360.0;
        EXPECT_NEAR(dlon, 0.0, 1e-9);
        // The result itself must lie in range, so -180.05, which matches 179.95 once wrapped,
        // still fails.
        EXPECT_GE(got->longitude, -180.0);
        EXPECT_LE(got->longitude, 180.0);
        EXPECT_NEAR(got->fixAge, c.expected->fixAge, 1e-9);
        EXPECT_EQ(got->interpolated, c.expected->interpolated);
    }
}

TEST(PingPositionRules, WindowIsAParameter)
{
    // The fixes are five seconds apart, so at t 2.5 each is 2.5 s away, beyond the default window;
    // with a window of 3.0 both count and the latitude is the halfway value, 50.25.
    const TimedFix before{0.0, 50.0, 5.0};
    const TimedFix after{5.0, 50.5, 5.0};
    EXPECT_FALSE(PositionAt(&before, &after, 2.5).has_value());
    const auto wide = PositionAt(&before, &after, 2.5, 3.0);
    ASSERT_TRUE(wide.has_value());
    EXPECT_TRUE(wide->interpolated);
    EXPECT_NEAR(wide->latitude, 50.25, 1e-9);
    // A window that is not a number, or negative, places nothing.
    EXPECT_FALSE(PositionAt(&before, nullptr, 0.0, -1.0).has_value());
    // Here NaN is the ping time, used with the default window.
    EXPECT_FALSE(PositionAt(&before, nullptr, NAN).has_value());
}

}  // namespace
