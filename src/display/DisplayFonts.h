#pragma once
// The two fonts of the echogram display, made from the sizes the layout was
// drawn for: a cell height in pixels (ascent plus descent, as the layout
// counts it) and, for the status line, an average character width. One
// definition for the program and for every tool that draws the display.

#include <QFont>

#include <string>

// Status line: cell height 16, average character width 6.
QFont DisplayStatusFont();
// Axis and colour bar labels: cell height 14; narrowed only as far as the
// widest labels need to fit their boxes.
QFont DisplayLabelFont();

// The widest texts each label box must hold, with the box width in pixels.
struct LabelFit {
    const char* text;
    int boxWidth;
};
inline constexpr LabelFit kWidestLabels[] = {{"-60dB", 32}, {"100 %", 32}, {"100.0m", 45}};
