#include "display/DepthFigure.h"

#include <cstdio>

#include "intake/BottomRule.h"

namespace {

// Up to this display range a centimetre is worth showing.
constexpr float kTwoDecimalsUpToM = 20.0f;

}  // namespace

DepthFigureText DepthFigure(const DeviceParamsRecord& params, float displayRangeM, bool anyPing)
{
    if (!anyPing)
        return {"-- m", ""};
    char temperature[32];
    std::snprintf(temperature, sizeof temperature, "%.1f\xB0" "C",
                  static_cast<double>(params.Temperature));
    if (!IsBottomDetected(params))
        return {kNoBottomText, temperature};
    char depth[48];
    const double metres = static_cast<double>(params.Altitude_mm) / 1000.0;
    std::snprintf(depth, sizeof depth, displayRangeM <= kTwoDecimalsUpToM ? "%.2f m" : "%.1f m",
                  metres);
    return {depth, temperature};
}
