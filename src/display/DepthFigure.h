#pragma once
// The large depth figure in the echogram's corner: the latest altitude in
// metres (two decimals up to a 20 m display range, one beyond), "no bottom"
// when the ping found none, "--" before any ping; the water temperature
// beneath it. 8-bit text; the degree sign is the byte 0xB0.

#include <string>

#include "intake/DeviceParams.h"

struct DepthFigureText {
    std::string depth;
    std::string temperature;
    bool operator==(const DepthFigureText&) const = default;
};

DepthFigureText DepthFigure(const DeviceParamsRecord& params, float displayRangeM, bool anyPing);

// The figure's font sizes, in pixels, on a display `width` x `height`: 46
// and 20 on the default display (795 x 488), scaled with the rows of the
// echogram's picture (the display less its frame), so the figure keeps its
// share of the picture in a low window; a narrow picture holds it to twice
// its default share of the width; at most two and a half times the
// default, at least 8 pixels.
struct DepthFigureFonts {
    int depthPx;
    int temperaturePx;
    bool operator==(const DepthFigureFonts&) const = default;
};
DepthFigureFonts DepthFigureFontsFor(int width, int height);
