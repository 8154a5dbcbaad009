#pragma once
// Whether a ping's altitude can be a detected bottom. The instrument reports
// its dead zone (or 0) when it finds nothing, and a figure beyond the ping's
// range cannot come from its samples; such a ping has no bottom, and the
// window, the NMEA output and the exporter say so instead of giving a depth.
// The data and report logs keep the instrument's figure as it came.

#include "intake/DeviceParams.h"

// Altitude above 0, deeper than the dead zone and, for an echosounder ping,
// not beyond its range; a figure that is no finite number is no bottom.
bool IsBottomDetected(const DeviceParamsRecord& params);

// The text shown instead of a depth.
inline constexpr const char* kNoBottomText = "no bottom";
