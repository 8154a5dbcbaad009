#include "display/DepthFigure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "display/FrameLayout.h"
#include "intake/BottomRule.h"

namespace {

// Up to this display range a centimetre is worth showing.
constexpr float kTwoDecimalsUpToM = 20.0f;

// The default display and the figure's sizes on it.
constexpr int kDefaultWidth = 795;
constexpr int kDefaultHeight = 488;
constexpr int kDefaultDepthPx = 46;
constexpr int kDefaultTemperaturePx = 20;
// A tall display grows the figure with its rows, a narrow one keeps it at
// most twice its default share of the picture's width.
constexpr double kLargestScale = 2.5;
constexpr double kWidthShare = 2.0;
constexpr int kSmallestPx = 8;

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

DepthFigureFonts DepthFigureFontsFor(int width, int height)
{
    const auto picture = [](int size, int margins) { return std::max(size - margins, 0); };
    const int frameHeight = kEchogramTop + kEchogramBottomMargin;
    const int frameWidth = kEchogramLeft + kEchogramRightMargin;
    const double scale = std::min({static_cast<double>(picture(height, frameHeight)) /
                                       picture(kDefaultHeight, frameHeight),
                                   kWidthShare * picture(width, frameWidth) /
                                       picture(kDefaultWidth, frameWidth),
                                   kLargestScale});
    const auto scaled = [scale](int pixels) {
        return std::max(kSmallestPx, static_cast<int>(std::lround(pixels * scale)));
    };
    return {scaled(kDefaultDepthPx), scaled(kDefaultTemperaturePx)};
}
