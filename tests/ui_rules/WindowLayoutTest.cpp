// The left column of a lower or taller window: the readouts move up with the
// window's bottom as far as the parameters keep a few rows, and the
// parameters scroll only once their room is lower than they are.

#include <gtest/gtest.h>

#include "ui/WindowLayout.h"

namespace {

TEST(WindowLayout, LeftColumnKeepsTheReadoutsInView)
{
    const LayoutBands bands = MainWindowBands();
    ASSERT_EQ(bands.topBarBottom, 98);
    ASSERT_EQ(bands.parametersBottom, 398);
    ASSERT_EQ(bands.readoutsTop, 475);
    struct Case {
        int height;
        int shift;
        int parametersHeight;
        bool scroll;
    };
    const Case cases[] = {
        {813, 0, 377, false},    // the default
        {1050, 0, 377, false},   // taller: the column keeps its places
        {736, -77, 300, false},  // the free room above the readouts used up
        {735, -78, 299, true},   // one row less: the parameters scroll
        {640, -173, 204, true},  // the lowest window
        {300, -299, 78, true},   // the parameters keep three rows
    };
    for (const Case& c : cases) {
        const LeftColumnPlaces places = LeftColumnFor(c.height, 813, bands);
        EXPECT_EQ(places.readoutsShift, c.shift) << c.height;
        EXPECT_EQ(places.parametersHeight, c.parametersHeight) << c.height;
        EXPECT_EQ(places.parametersScroll, c.scroll) << c.height;
    }
}

TEST(WindowLayout, ReadoutsAreTheColumnsControlsFromTheGpsLabelDown)
{
    const LayoutBands bands = MainWindowBands();
    struct Case {
        PixelRect rect;
        LayoutZone zone;
    };
    const Case cases[] = {
        {DialogRectToPixels(88, 189, 68, 96), LayoutZone::LeftColumn},   // Output Mode
        {DialogRectToPixels(9, 226, 147, 14), LayoutZone::LeftColumn},   // device label
        {DialogRectToPixels(10, 292, 42, 12), LayoutZone::LeftReadouts}, // "GPS Data"
        {DialogRectToPixels(7, 400, 147, 75), LayoutZone::LeftReadouts}, // Sensors panel
        {DialogRectToPixels(7, 479, 147, 14), LayoutZone::LeftReadouts}, // progress
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZoneOf({c.rect}, bands), c.zone) << c.rect.x << "," << c.rect.y;
}

}  // namespace
