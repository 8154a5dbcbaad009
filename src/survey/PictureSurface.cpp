/*
 * Smooths a depth grid for drawing with a separable Gaussian blur that ignores holes. Depths and
 * 0/1 presence weights are blurred together, first along rows and then along columns, and each
 * cell that has a depth takes blurred depth divided by blurred weight. Holes therefore stay holes,
 * and cells next to holes average only their real neighbours. The grid comes back unchanged when
 * sigma is not positive or the sizes disagree.
 */
#include "survey/PictureSurface.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One pass of the blur along rows (step 1) or columns (step cols), over
// values and weights: a cell without depth has weight 0.
void BlurPass(const std::vector<float>& value, const std::vector<float>& weight,
              std::vector<float>& valueOut, std::vector<float>& weightOut, int cols, int rows,
              bool alongRows, const std::vector<float>& kernel)
{
    // The kernel holds one half, indexed by distance from the centre, so its radius is size - 1.
    const int radius = static_cast<int>(kernel.size()) - 1;
    const int length = alongRows ? cols : rows;
    const int lines = alongRows ? rows : cols;
    const size_t step = alongRows ? 1 : static_cast<size_t>(cols);
    for (int line = 0; line < lines; ++line) {
        // base is the start of the row, or the column's cell in row 0.
        const size_t base = alongRows ? static_cast<size_t>(line) * cols : static_cast<size_t>(line);
        for (int at = 0; at < length; ++at) {
            double v = 0, w = 0;
            // The window is clipped at the line's ends; the missing part adds no weight, so edges
            // are normalised just as holes are.
            const int from = std::max(0, at - radius), to = std::min(length - 1, at + radius);
            for (int k = from; k <= to; ++k) {
                const size_t i = base + static_cast<size_t>(k) * step;
                const float kw = kernel[static_cast<size_t>(std::abs(k - at))];
                v += static_cast<double>(kw) * value[i];
                w += static_cast<double>(kw) * weight[i];
            }
            const size_t o = base + static_cast<size_t>(at) * step;
            valueOut[o] = static_cast<float>(v);
            weightOut[o] = static_cast<float>(w);
        }
    }
}

}  // namespace

DepthGrid PictureSurface(const DepthGrid& grid, double sigma)
{
    DepthGrid surface;
    surface.geometry = grid.geometry;
    surface.filled = grid.filled;
    surface.maxEdge = grid.maxEdge;
    surface.depth = grid.depth;
    const int cols = grid.geometry.cols, rows = grid.geometry.rows;
    if (!(sigma > 0.0) || cols <= 0 || rows <= 0 ||
        grid.depth.size() != static_cast<size_t>(cols) * rows)
        return surface;
    // The kernel reaches 3 sigma and is not normalised, since the division by weight cancels its
    // scale. Example: sigma 1.5 gives radius 5 and weights exp(-k²/4.5) of 1, 0.80, 0.41 and so
    // on.
    const int radius = static_cast<int>(std::ceil(3.0 * sigma));
    std::vector<float> kernel(static_cast<size_t>(radius) + 1);
    for (int k = 0; k <= radius; ++k)
        kernel[static_cast<size_t>(k)] = static_cast<float>(std::exp(-0.5 * k * k / (sigma * sigma)));

    // Weighted sums: value = depth × weight, so the holes add nothing, and
    // the mean is value / weight after both passes.
    const size_t n = grid.depth.size();
    std::vector<float> value(n), weight(n);
    for (size_t i = 0; i < n; ++i) {
        const bool has = grid.depth[i] != DepthGrid::kNoDepth;
        value[i] = has ? grid.depth[i] : 0.0f;
        weight[i] = has ? 1.0f : 0.0f;
    }
    std::vector<float> value2(n), weight2(n);
    BlurPass(value, weight, value2, weight2, cols, rows, true, kernel);
    // The second pass writes back into value and weight, reusing the first arrays.
    BlurPass(value2, weight2, value, weight, cols, rows, false, kernel);
    for (size_t i = 0; i < n; ++i)
        if (grid.depth[i] != DepthGrid::kNoDepth && weight[i] > 0.0f)
            surface.depth[i] = value[i] / weight[i];
    return surface;
}
