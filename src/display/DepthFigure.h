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
