/*
 * Checks ApplyRow and ApplyAltimeterGeometry. ApplyRow turns one parameter row's text into the
 * instrument command and updates the stored record. ApplyAltimeterGeometry derives resolution and
 * sample count from the range in the altimeter output modes. The constants number the ten rows
 * from range to output mode, and ApplyRow's last argument forces a command even when the value
 * equals the record.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "device/ParameterRules.h"

namespace {
constexpr int kRange = 0, kInterval = 1, kThreshold = 2, kOffset = 3, kDeadzone = 4,
              kTxLength = 5, kTvgMode = 6, kGain = 7, kSlope = 8, kOutput = 9;
}

TEST(ApplyRow, ListTextBecomesTheCommand)
{
    struct Case {
        int row;
        const char* text;
        const char* command;
    };
    // Range is read as metres and sent as millimetres with the fraction dropped, and unreadable
    // text gives 0. -1 m is -1000 mm, which prints as the unsigned value 2^32 - 1000 = 4294966296.
    // TVG mode takes the last matching key in its search order, and output mode falls back to 2
    // when nothing matches.
    const Case cases[] = {
        {kRange, "20", "#range 20000\r"},
        {kRange, "2.9", "#range 2000\r"},
        {kRange, "abc", "#range 0\r"},
        {kRange, "-1", "#range 4294966296\r"},  // a negative range as unsigned
        {kInterval, " 0.25 ", "#interval 0.25\r"},
        {kInterval, "7200", "#interval 7200.00\r"},
        {kInterval, " 0.1 ", "#interval 0.10\r"},
        {kThreshold, "5 ", "#threshold 5\r"},
        {kOffset, "-40", "#offset -40\r"},
        {kDeadzone, "1000", "#deadzone 1000\r"},
        {kTxLength, "100", "#txlength 100\r"},
        {kTvgMode, "Mode 2 Spher2", "#tvgmode 2\r"},
        {kTvgMode, "Spherical", "#tvgmode 0\r"},
        {kTvgMode, "Mode 3 Mode 1", "#tvgmode 3\r"},  // later key in search order wins
        {kGain, "+6 ", "#gain 6.0\r"},
        {kGain, " 0 dB", "#gain 0.0\r"},
        {kGain, "-10", "#gain -10.0\r"},
        {kSlope, "1.5", "#tvgslope 1.50\r"},
        {kOutput, "Echosounder", "#output 2\r"},
        {kOutput, "Altimeter Simple", "#output 1\r"},
        {kOutput, "Altimeter NMEA", "#output 3\r"},
        {kOutput, "Echosounder Fixed 200 Samples", "#output 4\r"},
        {kOutput, "Echosounder Fixed 500 Samples", "#output 5\r"},
        {kOutput, "Echosounder Fixed 1000 Samples", "#output 6\r"},
        {kOutput, "", "#output 2\r"},
    };
    for (const Case& c : cases) {
        DeviceParamsRecord params;
        // Passing true sends every row whatever the record holds, so each case must yield a
        // command.
        const std::optional<std::string> command = ApplyRow(c.row, c.text, params, true);
        ASSERT_TRUE(command) << c.text;
        EXPECT_EQ(*command, c.command) << c.text;
    }
}

TEST(ApplyRow, SendsOnlyWhatDiffersAndStoresWhatItSends)
{
    DeviceParamsRecord params;
    params.Range_mm = 20000;
    params.Threshold = 10;
    // With send-all off, a value equal to the record gives no command. A different value is sent
    // and stored, so sending it again produces nothing.
    EXPECT_FALSE(ApplyRow(kRange, "20", params, false));
    EXPECT_FALSE(ApplyRow(kThreshold, "10", params, false));

    ASSERT_TRUE(ApplyRow(kRange, "30", params, false));
    EXPECT_EQ(params.Range_mm, 30000);
    EXPECT_FALSE(ApplyRow(kRange, "30", params, false));

    // Everything goes when all are asked for, equal or not.
    EXPECT_TRUE(ApplyRow(kThreshold, "10", params, true));
}

TEST(ApplyRow, NotANumberAlwaysDiffersAndIsNeverTyped)
{
    DeviceParamsRecord params;
    // NaN compares unequal to every value, so a stored NaN always makes the row differ and be
    // sent.
    params.Interval_s = std::numeric_limits<float>::quiet_NaN();
    ASSERT_TRUE(ApplyRow(kInterval, " 1 ", params, false));
    EXPECT_FLOAT_EQ(params.Interval_s, 1.0f);

    // Typed words are no numbers: "nan" and "inf" read as 0.
    params.TVG_Gain = 3.0f;
    // Words are not read as numbers here: "nan" and "inf" are sent and stored as 0.
    EXPECT_EQ(ApplyRow(kGain, "nan", params, false), "#gain 0.0\r");
    EXPECT_EQ(params.TVG_Gain, 0.0f);
    params.TVG_Gain = 3.0f;
    EXPECT_EQ(ApplyRow(kGain, "inf", params, false), "#gain 0.0\r");
}

TEST(ApplyRow, OutputModeIsStoredEvenWhenNotSent)
{
    DeviceParamsRecord params;
    params.OutputMode = 3;
    // Output mode is written into the record even when nothing is sent. The TVG mode and slope
    // rows in the next test do not do this.
    EXPECT_FALSE(ApplyRow(kOutput, "Altimeter NMEA", params, false));
    EXPECT_EQ(params.OutputMode, 3);
    EXPECT_TRUE(ApplyRow(kOutput, "Echosounder", params, false));
    EXPECT_EQ(params.OutputMode, 2);
}

TEST(ApplyRow, UnsentRowsLeaveTheRecordAlone)
{
    DeviceParamsRecord params;
    params.TVG_Mode = 1;
    params.TVG_Slope = 1.0f;
    EXPECT_FALSE(ApplyRow(kTvgMode, "Mode 1 Spher1", params, false));
    EXPECT_FALSE(ApplyRow(kSlope, "1.0", params, false));
    EXPECT_EQ(params.TVG_Mode, 1);
    EXPECT_FLOAT_EQ(params.TVG_Slope, 1.0f);
}

TEST(ApplyRow, HugeRangeIsHeldInsteadOfWrapping)
{
    DeviceParamsRecord params;
    // 99999999 m in millimetres is far beyond int32, so the stored range is clamped to its
    // maximum.
    ASSERT_TRUE(ApplyRow(kRange, "99999999", params, true));
    EXPECT_EQ(params.Range_mm, std::numeric_limits<int32_t>::max());
}

TEST(ApplyAltimeterGeometry, ResolutionAndSamplesInAltimeterModes)
{
    struct Case {
        int32_t outputMode;
        int32_t range;
        float resolution;
        int32_t samples;
    };
    // Modes 1 and 3 take resolution and sample count from the range. In these cases 30 m and 45 m
    // give 7.5, while 50 m and 100 m give 15. Samples are the range divided by the resolution,
    // truncated: 100000 / 15 = 6666 and 30000 / 7.5 = 4000. Modes 2 and 6 keep the preset 0.5 and
    // 77.
    const Case cases[] = {
        {3, 100000, 15.0f, 6666}, {1, 30000, 7.5f, 4000}, {1, 50000, 15.0f, 3333},
        {3, 45000, 7.5f, 6000},   {2, 100000, 0.5f, 77},  {6, 30000, 0.5f, 77},
    };
    for (const Case& c : cases) {
        DeviceParamsRecord params;
        params.OutputMode = c.outputMode;
        params.Range_mm = c.range;
        params.Resolution = 0.5f;  // left alone outside the altimeter modes
        params.NSamples = 77;
        ApplyAltimeterGeometry(params);
        EXPECT_FLOAT_EQ(params.Resolution, c.resolution) << c.outputMode << " " << c.range;
        EXPECT_EQ(params.NSamples, c.samples) << c.outputMode << " " << c.range;
    }
}
