#include "ui/WindowLayout.h"

#include <algorithm>

LayoutBands MainWindowBands()
{
    // The control table's rows and columns in dialog units: the top bar's
    // separator at 52 (8 high), the left column's at 159, the row under the
    // display from 363, the console from 400 to 475, the right lists from
    // 540.
    return {DialogUnitsToPixelsY(60), DialogUnitsToPixelsX(159), DialogUnitsToPixelsY(363),
            DialogUnitsToPixelsY(400), DialogUnitsToPixelsY(476), DialogUnitsToPixelsX(540)};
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
        return LayoutZone::LeftColumn;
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
