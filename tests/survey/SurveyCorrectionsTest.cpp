// The corrections that reduce a sounding to chart datum: the tide table's
// rules (its header, times, levels and the line a bad file is named by),
// the level between readings, and the sound-speed factor.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "survey/DepthReduction.h"
#include "survey/SurveyOrder.h"
#include "survey/SurveyTime.h"
#include "survey/TideTable.h"

namespace {

// IsoUtcSeconds accepts only the form YYYY-MM-DDThh:mm:ss with an optional fraction and a trailing
// Z. The cases reject any other zone or separator, out-of-range fields, impossible dates and empty
// text.
TEST(TideTable, IsoUtcTimes)
{
    // The fourth argument is seconds into the day, so day is midnight of 2026-12-15, and each
    // result is compared as seconds after it.
    const double day = SecondsSinceEpoch(2026, 12, 15, 0.0);
    struct Case {
        const char* text;
        std::optional<double> seconds;  // after midnight of 2026-12-15
    } cases[] = {
        {"2026-12-15T10:00:00Z", 36000.0},
        {"2026-12-15T10:00:00.25Z", 36000.25},
        {"2026-12-15T23:59:59Z", 86399.0},
        {"2026-12-16T00:00:00Z", 86400.0},
        {"2026-12-15T10:00:00", std::nullopt},   // no zone: not UTC
        {"2026-12-15 10:00:00Z", std::nullopt},
        {"2026-12-15T10:00:00+01:00", std::nullopt},
        {"2026-12-15T24:00:00Z", std::nullopt},
        {"2026-12-15T10:60:00Z", std::nullopt},
        {"2026-02-29T10:00:00Z", std::nullopt},  // not a leap year
        {"2026-13-01T10:00:00Z", std::nullopt},
        {"2026-12-15T10:00:00.Z", std::nullopt},
        {"2026-12-15T1a:00:00Z", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<double> t = IsoUtcSeconds(c.text);
        // ASSERT rather than EXPECT, so that *t is read only when both sides agree that a value
        // exists.
        ASSERT_EQ(t.has_value(), c.seconds.has_value());
        if (t) {
            EXPECT_NEAR(*t - day, *c.seconds, 1e-6);
        }
    }
}

TEST(TideTable, LevelBetweenReadings)
{
    std::string problem;
    // The text starts with a byte-order mark, mixes CRLF and LF line ends and has a blank line;
    // Parse must accept all of these and report no problem.
    const TideTable tide = TideTable::Parse("\xef\xbb\xbftime_utc,level_m\r\n"
                                            "2026-12-15T10:00:00Z,0.50\r\n"
                                            "\r\n"
                                            "2026-12-15T11:00:00Z,1.50\r\n"
                                            "2026-12-15T11:30:00Z,-0.25\n",
                                            problem);
    ASSERT_EQ(problem, "");
    // Seconds since the epoch at 10:00 on the table's day, the time of its first reading.
    const double ten = SecondsSinceEpoch(2026, 12, 15, 36000.0);
    struct Case {
        double after;  // seconds after 10:00
        // The level is linear between readings. At 900 s it is a quarter of the way from 0.5 to
        // 1.5, giving 0.75. At 4500 s it is halfway from 1.5 to -0.25, giving 0.625. Just before
        // the first reading or after the last there is none.
        std::optional<double> level;
    } cases[] = {
        {0, 0.5},      {900, 0.75},   {3600, 1.5},  {4500, 0.625},
        {5400, -0.25}, {-0.01, std::nullopt},  {5400.01, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        const std::optional<double> level = tide.LevelAt(ten + c.after);
        ASSERT_EQ(level.has_value(), c.level.has_value());
        if (level) {
            EXPECT_NEAR(*level, *c.level, 1e-9);
        }
    }
    // A NaN time lies between no readings, so it gives no level.
    EXPECT_FALSE(tide.LevelAt(NAN).has_value());
}

TEST(TideTable, ABadFileNamesItsLine)
{
    const std::string header = "time_utc,level_m\n";
    const std::string row = "2026-12-15T10:00:00Z,0.5\n";
    struct Case {
        std::string text;
        std::string problem;
    } cases[] = {
        {"", "empty: no tide header"},
        {"\r\n\n", "empty: no tide header"},
        {"time,level\n" + row, "line 1: not the tide header \"time_utc,level_m\""},
        {header, "line 1: no reading after the header"},
        {header + row + "2026-12-15T10:00:00Z\n", "line 3: a row wants two fields"},
        {header + row + "2026-12-15T11:00:00Z,0.5,x\n", "line 3: a row wants two fields"},
        {header + "\n" + "2026-12-15 11:00,0.5\n",
         "line 3: the time \"2026-12-15 11:00\" is not YYYY-MM-DDThh:mm:ssZ (UTC)"},
        {header + row + "2026-12-15T11:00:00Z,high\n",
         "line 3: the level \"high\" is not a number of metres (-100 to 100)"},
        {header + row + "2026-12-15T11:00:00Z,150\n", "line 3: the level \"150\""},
        {header + row + "2026-12-15T11:00:00Z,nan\n", "line 3: the level \"nan\""},
        {header + row + "2026-12-15T11:00:00Z,\n", "line 3: the level \"\""},
        {header + row + row, "line 3: the time \"2026-12-15T10:00:00Z\" is not later"},
        {header + row + "2026-12-15T09:00:00Z,0.5\n", "line 3: the time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string problem;
        const TideTable tide = TideTable::Parse(c.text, problem);
        EXPECT_EQ(problem.substr(0, c.problem.size()), c.problem) << problem;
        // Every failed parse also leaves the table with no readings.
        EXPECT_TRUE(tide.Empty());
    }
}

TEST(DepthReduction, SoundSpeedFactor)
{
    struct Case {
        double soundSpeed;
        int32_t header;
        double factor;
    } cases[] = {
        {NAN, 1450, 1.0},             // no survey sound speed: no scaling
        {1480.0, 0, 1480.0 / 1500.0}, // the instrument gives none: 1500 m/s
        {1480.0, 1450, 1480.0 / 1450.0},
        {1480.0, 99999, 1480.0 / 1500.0},  // no sound speed in water
        {1500.0, 1500, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        // The factor is the survey sound speed over the instrument's. A header of 0 or 99999 falls
        // back to 1500 m/s, and a NaN survey speed gives 1.
        EXPECT_DOUBLE_EQ(SpeedFactor(c.soundSpeed, c.header), c.factor);
    }
    // 10 m × 0.99 + 0.5 m draft = 10.4 m.
    EXPECT_DOUBLE_EQ(DepthBelowSurface(10.0, 0.99, 0.5), 10.4);
}

TEST(SurveyOrder, TotalVerticalUncertainty)
{
    struct Case {
        const char* name;
        double depth;
        double tvu;
    } cases[] = {
        {"exclusive", 0.0, 0.15},     {"exclusive", 20.0, std::hypot(0.15, 0.15)},
        {"special", 40.0, std::hypot(0.25, 0.3)}, {"1a", 10.0, std::hypot(0.5, 0.13)},
        {"1b", 100.0, std::hypot(0.5, 1.3)},      {"2", 50.0, std::hypot(1.0, 1.15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<SurveyOrder> order = SurveyOrderNamed(c.name);
        ASSERT_TRUE(order.has_value());
        // The expected values fit hypot(a, b × depth). For example, 1a at 10 m has the depth term
        // 0.13 and 2 at 50 m has 1.15.
        EXPECT_NEAR(order->Tvu(c.depth), c.tvu, 1e-12);
    }
    // Names are matched exactly and are case sensitive, so "1A", "1" and "Special" are unknown.
    for (const char* name : {"", "1A", "1", "3", "Special"})
        EXPECT_FALSE(SurveyOrderNamed(name).has_value()) << name;
    EXPECT_STREQ(DefaultSurveyOrder().name, "1a");
}

}  // namespace
