#pragma once
// Where the main window's controls go at a size other than its default: the
// default layout is the layout at the default size; extra width goes to the
// echogram display and the console (the lists right of the display follow
// the display's right edge), extra height to the display (three quarters)
// and the console (the rest). Less height than the default comes off the
// display alone. The top bar keeps its place. The left column's readouts
// (GPS data, sensors, progress) keep their distance from the window's bottom
// in a lower window, so they stay in view; the parameters above them keep
// their places and scroll in the room left to them. Qt-free.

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
    int parametersBottom; // the left column's parameters end above this row,
    int readoutsTop;      // its readouts start at this row
};

// The bands of the main window's control table.
LayoutBands MainWindowBands();

enum class LayoutZone {
    TopBar,        // stays
    TopLine,       // the top bar's separator: as wide as the window
    LeftColumn,    // stays, inside the left column's scroll area
    LeftReadouts,  // the left column's readouts: see LeftColumnFor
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

// The left column in a window `height` high (default `defaultHeight`): how
// far the readouts move down (negative: up), and how high the parameters'
// scroll area is, from the top bar to the readouts. The readouts move up by
// the missing height but leave the parameters at least a few rows; the
// parameters scroll when their area is lower than they are.
struct LeftColumnPlaces {
    int readoutsShift = 0;
    int parametersHeight = 0;
    bool parametersScroll = false;
};
LeftColumnPlaces LeftColumnFor(int height, int defaultHeight, const LayoutBands& bands);

// The rectangle of a control of the default layout at `rect` in `zone`.
PixelRect PlacedRect(const PixelRect& rect, LayoutZone zone, const LayoutGrowth& growth);
