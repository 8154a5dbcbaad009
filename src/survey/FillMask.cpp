/*
 * Marks which cells of the grid may take a depth. Soundings inside the grid are tagged with their
 * row and sorted. A window sliding over that sorted list then gives, for each grid row, the
 * soundings whose disc of radius `fill` can reach it. Each such sounding adds a span of columns to
 * a difference array, and a running sum turns the spans into 0/1 bytes. A grid of no cells, or a
 * negative, NaN or infinite fill, gives an all-zero mask.
 */
#include "survey/FillMask.h"

#include <algorithm>
#include <cmath>
#include <utility>

std::vector<uint8_t> FillMask(const std::vector<ProjectedSounding>& soundings,
                              const GridGeometry& g, double fill)
{
    const size_t cells = static_cast<size_t>(g.cols) * static_cast<size_t>(g.rows);
    std::vector<uint8_t> mask(cells, 0);
    // Written as !(fill >= 0.0) so that NaN is rejected as well.
    if (cells == 0 || !(fill >= 0.0) || !std::isfinite(fill))
        return mask;
    // The soundings by the row they lie in.
    std::vector<std::pair<int32_t, uint32_t>> byRow;
    byRow.reserve(soundings.size());
    for (size_t i = 0; i < soundings.size(); ++i) {
        // Row 0 is the northern edge and rows grow southward. Example: north 100, cell 2, northing
        // 95 gives floor(2.5) = row 2.
        const double row = std::floor((g.north - soundings[i].northing) / g.cell);
        const double col = std::floor((soundings[i].easting - g.west) / g.cell);
        if (row >= 0 && row < g.rows && col >= 0 && col < g.cols)
            byRow.emplace_back(static_cast<int32_t>(row), static_cast<uint32_t>(i));
    }
    std::sort(byRow.begin(), byRow.end());
    // Rows a sounding's disc may reach on either side of its own.
    const int64_t reach = static_cast<int64_t>(std::ceil(fill / g.cell)) + 1;
    // Per row: +1 where a disc's span of cells begins, -1 after it ends.
    std::vector<int32_t> edges(static_cast<size_t>(g.cols) + 1);
    size_t low = 0, high = 0;
    for (int32_t row = 0; row < g.rows; ++row) {
        // byRow is sorted and row only grows, so both `high` (past all soundings at most reach
        // rows south) and `low` (past those more than reach rows north) move only forward.
        while (high < byRow.size() && byRow[high].first <= row + reach)
            ++high;
        while (low < high && byRow[low].first < row - reach)
            ++low;
        if (low == high)
            continue;
        std::fill(edges.begin(), edges.end(), 0);
        const double y = g.CentreNorthing(row);
        const auto span = [&](double from, double to) {
            // Marks the columns whose centres lie in [from, to], clipped to the grid; a span lying
            // wholly outside marks nothing.
            const double first = std::max(0.0, std::ceil(from));
            const double last = std::min(static_cast<double>(g.cols - 1), std::floor(to));
            if (first > last)
                return;
            ++edges[static_cast<size_t>(first)];
            --edges[static_cast<size_t>(last) + 1];
        };
        for (size_t k = low; k < high; ++k) {
            const ProjectedSounding& s = soundings[byRow[k].second];
            // In this unit column c's centre lies at x = c, so floor(x + 0.5) is the sounding's
            // own column.
            const double x = (s.easting - g.west) / g.cell - 0.5;  // in column centres
            if (byRow[k].first == row)
                span(std::floor(x + 0.5), std::floor(x + 0.5));  // the cell it lies in
            const double dy = s.northing - y;
            if (std::fabs(dy) > fill)
                continue;
            // Half the chord of the disc at this row's centre northing, in columns. Example: fill
            // 5, dy 3, cell 2 gives sqrt(16) / 2 = 2 columns on each side.
            const double half = std::sqrt(fill * fill - dy * dy) / g.cell;
            span(x - half, x + half);
        }
        uint8_t* out = mask.data() + static_cast<size_t>(row) * static_cast<size_t>(g.cols);
        int32_t covering = 0;
        for (int32_t c = 0; c < g.cols; ++c) {
            covering += edges[static_cast<size_t>(c)];
            // A positive running count means at least one span covers column c.
            out[c] = covering > 0;
        }
    }
    return mask;
}
