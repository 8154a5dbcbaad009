#pragma once
// Where the main window's controls go at a size other than its default: the
// default layout is the layout at the default size; extra width goes to the
// echogram display and the console (the lists right of the display follow
// the display's right edge), extra height to the display (three quarters)
// and the console (the rest). Less height than the default comes off the
// display alone. The top bar and the left column keep their places; the left
// column scrolls when the window is too low for it. Qt-free.

#include "platform/DialogUnits.h"

// The bands of the default layout, in pixels, that decide how a control
// moves.
struct LayoutBands {
    int topBarBottom;     // the top bar: controls above this row
    int leftColumnRight;  // the left column: controls left of this column
    int displayBottom;    // the row of controls between display and console
    int consoleTop;
    int consoleBottom;    // the bottom row: controls below this row
    int rightGroupLeft;   // controls of the middle rows right of this column
};

// The bands of the main window's control table.
LayoutBands MainWindowBands();

enum class LayoutZone {
    TopBar,        // stays
    TopLine,       // the top bar's separator: as wide as the window
    LeftColumn,    // stays, inside the left column's scroll area
    ColumnLine,    // the left column's separator: as tall as the window
    Display,       // grows with width and the display's share of height
    BelowDisplay,  // moves down with the display's bottom
    BelowDisplayRight,  // and right with its right edge
    Console,       // moves down with the display, grows
    BottomRow,     // moves down with the window's bottom
    BottomRight,   // and right with its right edge
};

// The zone of a control at `rect` of the default layout; `isDisplay` and
// `isConsole` name the two that grow, `isLine`/`horizontal` an etched line.
struct ZoneQuery {
    PixelRect rect;
    bool isDisplay = false;
    bool isConsole = false;
    bool isLine = false;
    bool horizontal = false;
};
LayoutZone ZoneOf(const ZoneQuery& query, const LayoutBands& bands);

// How much wider the window is than its default, and how the extra height
// (negative: missing height) is shared.
struct LayoutGrowth {
    int width = 0;
    int displayHeight = 0;
    int consoleHeight = 0;
    int Height() const { return displayHeight + consoleHeight; }
};
LayoutGrowth GrowthFor(int width, int height, int defaultWidth, int defaultHeight);

// The rectangle of a control of the default layout at `rect` in `zone`.
PixelRect PlacedRect(const PixelRect& rect, LayoutZone zone, const LayoutGrowth& growth);
