#include "ui/WindowLayout.h"

#include <algorithm>

LayoutBands MainWindowBands()
{
    // The control table's rows and columns in dialog units: the top bar's
    // separator at 52 (8 high), the left column's at 159, the row under the
    // display from 363, the console from 400 to 475, the right lists from
    // 540. The left column's parameters end with the device label at 240,
    // its readouts start with the "GPS Data" label at 292.
    return {DialogUnitsToPixelsY(60),  DialogUnitsToPixelsX(159), DialogUnitsToPixelsY(363),
            DialogUnitsToPixelsY(400), DialogUnitsToPixelsY(476), DialogUnitsToPixelsX(540),
            DialogUnitsToPixelsY(245), DialogUnitsToPixelsY(292)};
}

LeftColumnPlaces LeftColumnFor(int height, int defaultHeight, const LayoutBands& bands)
{
    // The parameters keep room for three of their rows (16 dialog units
    // each) whatever the height.
    const int leastParameters = DialogUnitsToPixelsY(48);
    const int highestShift = bands.topBarBottom + leastParameters - bands.readoutsTop;
    LeftColumnPlaces places;
    places.readoutsShift = std::min(std::max(height - defaultHeight, highestShift), 0);
    places.parametersHeight = bands.readoutsTop + places.readoutsShift - bands.topBarBottom;
    places.parametersScroll = places.parametersHeight < bands.parametersBottom - bands.topBarBottom;
    return places;
}

LayoutZone ZoneOf(const ZoneQuery& query, const LayoutBands& bands)
{
    const PixelRect& r = query.rect;
    if (query.isDisplay)
        return LayoutZone::Display;
    if (query.isConsole)
        return LayoutZone::Console;
    if (query.isLine)
        return query.horizontal ? LayoutZone::TopLine : LayoutZone::ColumnLine;
    if (r.y + r.height <= bands.topBarBottom)
        return LayoutZone::TopBar;
    if (r.x + r.width <= bands.leftColumnRight)
        return r.y >= bands.readoutsTop ? LayoutZone::LeftReadouts : LayoutZone::LeftColumn;
    const bool right = r.x >= bands.rightGroupLeft;
    if (r.y >= bands.consoleBottom)
        return right ? LayoutZone::BottomRight : LayoutZone::BottomRow;
    if (r.y >= bands.displayBottom && r.y < bands.consoleTop)
        return right ? LayoutZone::BelowDisplayRight : LayoutZone::BelowDisplay;
    return LayoutZone::TopBar;
}

LayoutGrowth GrowthFor(int width, int height, int defaultWidth, int defaultHeight)
{
    LayoutGrowth growth;
    growth.width = std::max(width - defaultWidth, 0);
    const int extra = height - defaultHeight;
    if (extra <= 0) {
        growth.displayHeight = extra;
    } else {
        growth.consoleHeight = extra / 4;
        growth.displayHeight = extra - growth.consoleHeight;
    }
    return growth;
}

PixelRect PlacedRect(const PixelRect& rect, LayoutZone zone, const LayoutGrowth& growth)
{
    PixelRect r = rect;
    switch (zone) {
    case LayoutZone::TopBar:
    case LayoutZone::LeftColumn:
    case LayoutZone::LeftReadouts:
        break;
    case LayoutZone::TopLine:
        r.width += growth.width;
        break;
    case LayoutZone::ColumnLine:
        r.height += growth.Height();
        break;
    case LayoutZone::Display:
        r.width += growth.width;
        r.height += growth.displayHeight;
        break;
    case LayoutZone::BelowDisplayRight:
        r.x += growth.width;
        [[fallthrough]];
    case LayoutZone::BelowDisplay:
        r.y += growth.displayHeight;
        break;
    case LayoutZone::Console:
        r.y += growth.displayHeight;
        r.width += growth.width;
        r.height += growth.consoleHeight;
        break;
    case LayoutZone::BottomRight:
        r.x += growth.width;
        [[fallthrough]];
    case LayoutZone::BottomRow:
        r.y += growth.Height();
        break;
    }
    return r;
}
