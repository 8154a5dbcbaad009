/*
 * Turns a display's width and height into the pixel geometry of its frame: the echogram, profile
 * and colour bar rectangles, the rows and columns of the depth and time grids, and the text of
 * their labels. Each function reads only its arguments and the margins from FrameLayout.h, so the
 * display and the PNG export get the same lines for the same size.
 */
#include "display/FrameLayout.h"

#include <cmath>
#include <cstdio>

FrameAreas FrameAreasFor(int width, int height)
{
    const int top = kEchogramTop;
    const int bottom = height - kEchogramBottomMargin;
    // For W 800 and H 600 this gives an echogram of columns 40..650 and rows 30..570, a profile of
    // columns 654..721 and a colour bar of columns 740..750, all on the echogram's rows.
    return FrameAreas{
        AreaRect{kEchogramLeft, top, width - kEchogramRightMargin, bottom},
        AreaRect{width - 146, top, width - 79, bottom},
        AreaRect{width - 60, top, width - 50, bottom},
    };
}

std::vector<int> TimeGridColumns(int width)
{
    std::vector<int> columns;
    // Counts down from the newest column in 60-pixel steps: W 800 gives 650, 590, ... 50, eleven
    // columns. A width of 190 or less gives none.
    for (int x = width - kEchogramRightMargin; x > kEchogramLeft; x -= 60)
        columns.push_back(x);
    return columns;
}

std::string ClockGridLabel(double secondsOfDay, int32_t pingNumber)
{
    // The negated test also sends NaN to the ping-number label.
    if (!(secondsOfDay >= 0.0))
        return "#" + std::to_string(pingNumber);
    // Wraps to one day, so 50601 s reads 14:03:21.
    const long s = static_cast<long>(secondsOfDay) % 86400;
    char text[16];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    return text;
}

std::string TimeGridLabel(int k)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", static_cast<double>(k * 60));
    return text;
}

int DepthPixelsPerStep(int height, float step, float rangeMetres)
{
    const float rows = static_cast<float>(height - 60);
    // With H 600, step 5 and range 50 m, p is 540 * 5 / 50 = 54 pixels. A range of 0 gives
    // infinity and fails the second test; NaN fails the first; both return 0.
    const float p = rows * step / rangeMetres;
    // A step taller than the area draws no line either; testing it first
    // keeps the huge quotients of tiny typed ranges away from the conversion.
    if (!(p >= 1.0f) || p > rows)
        return 0;
    return static_cast<int>(p);
}

std::vector<int> DepthGridRows(int height, float step, float rangeMetres)
{
    std::vector<int> rows;
    if (DepthPixelsPerStep(height, step, rangeMetres) < 1)
        return rows;
    // Computed unrounded in double so each row comes from its own k rather than from a running
    // sum. The check above guarantees at least one pixel per step, so the loop ends. With H 600,
    // step 5 and range 50 the rows are 84, 138, ... 516, and k 10 lands on 570 and stops.
    const double perStep = static_cast<double>(height - 60) * static_cast<double>(step) /
                           static_cast<double>(rangeMetres);
    for (int k = 1;; ++k) {
        const int y = kEchogramTop + static_cast<int>(std::lround(k * perStep));
        if (y >= height - kEchogramBottomMargin)
            break;
        rows.push_back(y);
    }
    return rows;
}

std::string DepthGridLabel(int k, float step)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.1fm", static_cast<double>(static_cast<float>(k) * step));
    return text;
}

int ColourBarIndex(int j, int barHeight)
{
    if (barHeight <= 0)
        return 255;
    // For a 540-row bar g is about 0.474: row 0 gives index 255, and row 539 gives 255.5,
    // truncated to 255, so index 0. The clamp catches products past 255.
    const float g = 256.0f / static_cast<float>(barHeight);
    int idx = static_cast<int>(static_cast<float>(j) * g);
    if (idx > 255)
        idx = 255;
    return 255 - idx;
}

std::vector<BarLabel> ColourBarLabels(int height, bool linear)
{
    std::vector<BarLabel> labels;
    const int barHeight = height - 60;
    const int smax = linear ? 100 : 60;
    // H 600 gives a 540-row bar. The dB scale steps every 90 rows with six labels, -0dB to -50dB.
    // The linear scale steps every 54 rows with ten labels, 100 % to 10 %. A bar under 6 or 10
    // rows gets no labels.
    const int step = barHeight * 10 / smax;
    if (step < 1)
        return labels;
    for (int j = 0; j < barHeight; j += step) {
        const int k = static_cast<int>(labels.size());
        char text[48];
        if (linear)
            std::snprintf(text, sizeof text, "%.0f %%", static_cast<double>(100 - k * 10));
        else
            std::snprintf(text, sizeof text, "-%.0fdB", static_cast<double>(k * 10));
        labels.push_back(BarLabel{kEchogramTop + j, text});
    }
    return labels;
}
