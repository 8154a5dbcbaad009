// The depth figure's texts: decimals by the display range, no bottom, no ping.

#include <gtest/gtest.h>

#include "display/DepthFigure.h"

namespace {

DeviceParamsRecord Ping(float altitudeMm, int32_t rangeMm, int32_t deadzoneMm, float temperature)
{
    DeviceParamsRecord p{};
    p.Altitude_mm = altitudeMm;
    p.Range_mm = rangeMm;
    p.Deadzone_mm = deadzoneMm;
    p.Temperature = temperature;
    p.OutputMode = 5;
    return p;
}

TEST(DepthFigure, TextsPerPing)
{
    struct Case {
        DeviceParamsRecord params;
        float displayRangeM;
        bool anyPing;
        DepthFigureText expected;
    };
    const Case cases[] = {
        {Ping(8234.f, 20000, 300, 9.46f), 20.f, true, {"8.23 m", "9.5\xB0" "C"}},
        {Ping(8234.f, 20000, 300, 9.46f), 40.f, true, {"8.2 m", "9.5\xB0" "C"}},
        {Ping(300.f, 20000, 300, 4.0f), 20.f, true, {"no bottom", "4.0\xB0" "C"}},
        {Ping(25000.f, 20000, 300, 4.0f), 40.f, true, {"no bottom", "4.0\xB0" "C"}},
        {Ping(0.f, 0, 0, 0.f), 20.f, false, {"-- m", ""}},
    };
    for (const Case& c : cases) {
        const DepthFigureText got = DepthFigure(c.params, c.displayRangeM, c.anyPing);
        EXPECT_EQ(got.depth, c.expected.depth);
        EXPECT_EQ(got.temperature, c.expected.temperature);
    }
}

}  // namespace

// The figure's size follows the echogram's picture: the default display
// keeps 46/20, a low window shrinks it with the picture's rows (not with the
// whole display, whose frame stays), the narrower ratio wins, and a very
// large display does not make it huge.
TEST(DepthFigure, FontsScaleWithThePicture)
{
    struct Case {
        const char* what;
        int width;
        int height;
        DepthFigureFonts expected;
    };
    const Case cases[] = {
        {"default display", 795, 488, {46, 20}},
        {"1280 x 640 window", 1013, 315, {27, 12}},   // 255 of 428 picture rows
        {"full HD window", 1653, 688, {67, 29}},      // rows decide: 628 / 428
        {"wide but default height", 1653, 488, {46, 20}},
        {"4K window", 3500, 1900, {115, 50}},         // at most two and a half
        {"tall but default width", 795, 976, {92, 40}},   // rows decide: 916 / 428, capped by the width
        {"narrow window", 400, 488, {32, 14}},        // twice the width's share: 2 x 210 / 605
        {"tiny display", 200, 70, {8, 8}},
        {"no picture at all", 0, 0, {8, 8}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DepthFigureFontsFor(c.width, c.height), c.expected) << c.what;
}
