// The status line text: the time stamp prefix, the short form without
// attitude and the long form with it.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "display/StatusLine.h"

namespace {

// A default record has no time stamp and no attitude, so the short form shows: 12345 mm reads as
// 12.345 m and the temperature keeps two decimals.
TEST(StatusLine, ShortFormWithoutTimeStamp)
{
    DeviceParamsRecord p;
    p.Altitude_mm = 12345.0f;
    p.Temperature = 4.5f;
    EXPECT_EQ(StatusLineText(p), " Altitude: 12.345 m      Temperature: 4.50\xB0" "C  ");
}

// Pitch 1.5 and roll -1.5 add up to zero, which picks the short form; 0.4 mm rounds to 0.000 m.
TEST(StatusLine, AttitudeThatSumsToZeroGivesTheShortForm)
{
    DeviceParamsRecord p;
    p.Pitch_deg = 1.5f;
    p.Roll_deg = -1.5f;
    p.Altitude_mm = 0.4f;
    EXPECT_EQ(StatusLineText(p).rfind(" Altitude: 0.000 m      Temperature: 0.00\xB0" "C  ", 0), 0u);
}

// An altitude equal to the 300 mm deadzone reads as no bottom; once pitch is set, the long form
// puts fewer spaces after it.
TEST(StatusLine, APingWithoutABottomShowsNoDepth)
{
    DeviceParamsRecord p;
    p.Range_mm = 10000;
    p.Deadzone_mm = 300;
    p.Altitude_mm = 300.0f;  // what the instrument reports when it finds nothing
    EXPECT_EQ(StatusLineText(p), " Altitude: no bottom      Temperature: 0.00\xB0" "C  ");
    p.Pitch_deg = 2.0f;
    EXPECT_EQ(StatusLineText(p).rfind(" Altitude: no bottom    Temperature: ", 0), 0u);
}

TEST(StatusLine, LongFormWithAttitude)
{
    DeviceParamsRecord p;
    p.Altitude_mm = 500.0f;
    p.Temperature = -1.25f;
    p.Pitch_deg = 1.2f;
    p.Roll_deg = -12.34f;
    // Roll -12.34 shows to one decimal as -12.3.
    EXPECT_EQ(StatusLineText(p), " Altitude: 0.500 m    Temperature: -1.25\xB0"
                                 "C          Pitch: 1.2    Roll: -12.3   ");
    p.Pitch_deg = 0.0f;
    p.Roll_deg = 0.0f;
    p.VertRotationPos_deg = 90.0f;
    EXPECT_NE(StatusLineText(p).find("Pitch: 0.0    Roll:  0.0   "), std::string::npos);
}

TEST(StatusLine, TimeStampPrefix)
{
    DeviceParamsRecord p;
    // The prefix drops every '#', '\r' and '\n' and adds two spaces; the line's own leading space
    // follows.
    std::strcpy(p.TimeLocal, "#TimeLocal  20240102 03:04:05.06\r\n");
    EXPECT_EQ(StatusPrefix(p), "TimeLocal  20240102 03:04:05.06  ");
    EXPECT_EQ(StatusLineText(p).rfind("TimeLocal  20240102 03:04:05.06   Altitude: ", 0), 0u);
    std::strcpy(p.TimeLocal, "a#b\rc\nd");
    EXPECT_EQ(StatusPrefix(p), "abcd  ");
}

TEST(StatusLine, FullTimeFieldWithoutTerminatorIsReadToItsEnd)
{
    DeviceParamsRecord p;
    // All 64 bytes of TimeLocal are read, and nothing past them.
    std::memset(p.TimeLocal, 'x', sizeof p.TimeLocal);
    p.TimeUTC[0] = 'U';  // the next field: never part of the prefix
    EXPECT_EQ(StatusPrefix(p), std::string(64, 'x') + "  ");
}

}  // namespace
