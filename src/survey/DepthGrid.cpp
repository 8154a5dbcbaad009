#include "survey/DepthGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include <gdal_alg.h>
#include <gdalgrid.h>

#include "survey/FillMask.h"
#include "survey/GdalSession.h"
#include "survey/TriangleLimit.h"

namespace {

struct CellMean {
    double easting = 0, northing = 0, depth = 0, squares = 0;
    int count = 0;
};

// Cell index of a sounding, or -1 outside the grid.
int64_t CellIndex(const GridGeometry& g, double easting, double northing)
{
    const double col = std::floor((easting - g.west) / g.cell);
    const double row = std::floor((g.north - northing) / g.cell);
    if (!(col >= 0 && col < g.cols && row >= 0 && row < g.rows))
        return -1;
    return static_cast<int64_t>(row) * g.cols + static_cast<int64_t>(col);
}

// Whether the points spread across as well as along: their narrower axis
// (of the covariance ellipse) is wider than a hundredth of a cell. Points on
// one line make no triangle, and the triangulation would say so on stderr.
bool SpreadInTwoDimensions(const std::vector<double>& x, const std::vector<double>& y, double cell)
{
    if (x.size() < 3)
        return false;
    double mx = 0, my = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        mx += x[i];
        my += y[i];
    }
    mx /= static_cast<double>(x.size());
    my /= static_cast<double>(x.size());
    double sxx = 0, syy = 0, sxy = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        sxx += (x[i] - mx) * (x[i] - mx);
        syy += (y[i] - my) * (y[i] - my);
        sxy += (x[i] - mx) * (y[i] - my);
    }
    const double n = static_cast<double>(x.size());
    sxx /= n, syy /= n, sxy /= n;
    const double half = (sxx + syy) / 2.0;
    const double minor = half - std::sqrt(std::max(0.0, half * half - (sxx * syy - sxy * sxy)));
    const double least = 0.01 * cell;
    return minor > least * least;
}

// The depth of the nearest cell mean within `radius` of the centre of cell
// (col, row), else kNoDepth. `cellOf` holds the cell index of each mean,
// ascending.
float NearestMean(const GridGeometry& g, int64_t col, int64_t row,
                  const std::vector<int64_t>& cellOf, const std::vector<double>& x,
                  const std::vector<double>& y, const std::vector<double>& z, double radius)
{
    const int64_t reach = static_cast<int64_t>(std::ceil(radius / g.cell)) + 1;
    const double e = g.CentreEasting(static_cast<int>(col));
    const double n = g.CentreNorthing(static_cast<int>(row));
    double nearest = radius;
    float depth = DepthGrid::kNoDepth;
    for (int64_t r = std::max<int64_t>(0, row - reach);
         r <= std::min<int64_t>(g.rows - 1, row + reach); ++r) {
        const int64_t from = r * g.cols + std::max<int64_t>(0, col - reach);
        const int64_t to = r * g.cols + std::min<int64_t>(g.cols - 1, col + reach);
        for (auto it = std::lower_bound(cellOf.begin(), cellOf.end(), from);
             it != cellOf.end() && *it <= to; ++it) {
            const size_t m = static_cast<size_t>(it - cellOf.begin());
            const double d = std::hypot(x[m] - e, y[m] - n);
            if (d <= nearest) {
                nearest = d;
                depth = static_cast<float>(z[m]);
            }
        }
    }
    return depth;
}

}  // namespace

GridGeometry GridAround(const std::vector<ProjectedSounding>& soundings, double cell, double fill,
                        std::string& error)
{
    GridGeometry g;
    g.cell = cell;
    if (soundings.empty() || !(cell > 0.0) || !std::isfinite(cell)) {
        error = "nothing to grid";
        return g;
    }
    double west = soundings[0].easting, east = west;
    double south = soundings[0].northing, north = south;
    for (const ProjectedSounding& s : soundings) {
        west = std::min(west, s.easting);
        east = std::max(east, s.easting);
        south = std::min(south, s.northing);
        north = std::max(north, s.northing);
    }
    // The cell count first, from the extent alone: a cell so small that the
    // edges' multiples of it overflow (or vanish below the coordinates'
    // precision) is refused here, before any sum with it is taken.
    const double span = std::max(east - west, north - south) + 2.0 * fill;
    const double reach = std::max({std::fabs(west), std::fabs(east), std::fabs(south),
                                   std::fabs(north)}) + fill;
    const bool resolvable = cell >= reach * 1e-12 && span / cell < 1e12;
    g.west = std::floor((west - fill) / cell) * cell;
    g.north = std::ceil((north + fill) / cell) * cell;
    const double cols = std::floor((east + fill - g.west) / cell) + 1;
    const double rows = std::floor((g.north - (south - fill)) / cell) + 1;
    if (!resolvable) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "cells of %g m are too small for a survey spanning %.0f m × %.0f m; "
                      "choose a larger --grid",
                      cell, east - west, north - south);
        error = text;
        return g;
    }
    if (!(cols >= 1 && rows >= 1 && cols * rows <= static_cast<double>(kMaxGridCells))) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "the survey spans %.0f m × %.0f m: cells of %g m would make %.0f × %.0f cells, "
                      "more than %lld; choose a larger --grid",
                      east - west, north - south, cell, cols, rows,
                      static_cast<long long>(kMaxGridCells));
        error = text;
        return g;
    }
    g.cols = static_cast<int>(cols);
    g.rows = static_cast<int>(rows);
    return g;
}

DepthGrid BuildDepthGrid(const std::vector<ProjectedSounding>& soundings,
                         const GridGeometry& geometry, double fill, std::string& error)
{
    return BuildDepthGrid(soundings, geometry, fill, NAN, error);
}

DepthGrid BuildDepthGrid(std::vector<ProjectedSounding> soundings, const GridGeometry& geometry,
                         double fill, double maxEdge, std::string& error)
{
    DepthGrid grid;
    grid.geometry = geometry;
    const GridGeometry& g = geometry;
    const size_t cells = static_cast<size_t>(g.cols) * static_cast<size_t>(g.rows);

    // The mean of the soundings of each cell, found by sorting the soundings
    // by cell: memory follows the soundings, not the grid's area.
    std::vector<std::pair<int64_t, uint32_t>> byCell;
    byCell.reserve(soundings.size());
    for (size_t i = 0; i < soundings.size(); ++i) {
        const int64_t index = CellIndex(g, soundings[i].easting, soundings[i].northing);
        if (index >= 0)
            byCell.emplace_back(index, static_cast<uint32_t>(i));
    }
    std::sort(byCell.begin(), byCell.end());
    grid.count.assign(cells, 0.0f);
    grid.spread.assign(cells, 0.0f);
    std::vector<double> x, y, z;
    std::vector<int64_t> cellOf;
    std::vector<int32_t> line;  // of the cell's first sounding
    for (size_t i = 0; i < byCell.size();) {
        CellMean mean;
        const int64_t index = byCell[i].first;
        cellOf.push_back(index);
        line.push_back(soundings[byCell[i].second].line);
        for (; i < byCell.size() && byCell[i].first == index; ++i) {
            const ProjectedSounding& s = soundings[byCell[i].second];
            mean.easting += s.easting;
            mean.northing += s.northing;
            mean.depth += s.depth;
            mean.squares += s.depth * s.depth;
            ++mean.count;
        }
        const double n = mean.count;
        const double variance =
            n > 1 ? std::max(0.0, (mean.squares - mean.depth * mean.depth / n) / (n - 1)) : 0.0;
        grid.count[static_cast<size_t>(index)] = static_cast<float>(n);
        grid.spread[static_cast<size_t>(index)] = static_cast<float>(1.96 * std::sqrt(variance));
        x.push_back(mean.easting / mean.count);
        y.push_back(mean.northing / mean.count);
        z.push_back(mean.depth / mean.count);
    }
    std::vector<std::pair<int64_t, uint32_t>>().swap(byCell);
    if (x.empty()) {
        error = "no sounding inside the grid";
        return grid;
    }

    QuietGdal quiet;
    grid.depth.assign(cells, DepthGrid::kNoDepth);
    // Cells beyond the fill distance of every sounding get no depth.
    const std::vector<uint8_t> mask = FillMask(soundings, g, fill);
    std::vector<ProjectedSounding>().swap(soundings);
    const std::vector<Triangle> triangles =
        SpreadInTwoDimensions(x, y, g.cell) ? DelaunayTriangles(x, y) : std::vector<Triangle>();
    if (!triangles.empty()) {
        // Linear between the cell means in the triangles up to the limit:
        // the one asked for, else twice the spacing between neighbouring
        // lines (none when the soundings show no two lines).
        if (std::isnan(maxEdge)) {
            maxEdge = 2.0 * MedianLineSpacing(triangles, x, y, line);
            if (std::isnan(maxEdge))
                maxEdge = INFINITY;
        }
        grid.maxEdge = maxEdge;
        std::vector<uint8_t> covered(cells, 0);
        InterpolateInTriangles(triangles, x, y, z, g, maxEdge, grid.depth, covered);
        // Elsewhere (outside the triangulation, in a long triangle) the
        // nearest cell mean within the fill distance; a cell's own mean
        // lies within half its diagonal.
        const double radius = std::max(fill, 0.71 * g.cell);
        for (int64_t row = 0; row < g.rows; ++row)
            for (int64_t col = 0; col < g.cols; ++col) {
                const size_t i = static_cast<size_t>(row * g.cols + col);
                if (mask[i] && !covered[i])
                    grid.depth[i] = NearestMean(g, col, row, cellOf, x, y, z, radius);
            }
    } else {
        // Too few cell means for a triangle, or all of them on one line:
        // inverse distance within the fill distance instead.
        const double east = g.west + g.cols * g.cell;
        const double south = g.north - g.rows * g.cell;
        GDALGridInverseDistanceToAPowerNearestNeighborOptions options{};
        options.nSizeOfStructure = sizeof options;
        options.dfPower = 2.0;
        options.dfRadius = std::max(fill, g.cell);
        options.nMaxPoints = 12;
        options.nMinPoints = 1;
        options.dfNoDataValue = DepthGrid::kNoDepth;
        CPLErrorReset();
        // The northern edge as GDAL's "minimum" y: row 0 is the north.
        if (GDALGridCreate(GGA_InverseDistanceToAPowerNearestNeighbor, &options,
                           static_cast<GUInt32>(x.size()), x.data(), y.data(), z.data(), g.west,
                           east, g.north, south, static_cast<GUInt32>(g.cols),
                           static_cast<GUInt32>(g.rows), GDT_Float32, grid.depth.data(), nullptr,
                           nullptr) != CE_None) {
            error = QuietGdal::Explain("gridding failed");
            return grid;
        }
    }

    for (size_t i = 0; i < cells; ++i) {
        float& depth = grid.depth[i];
        if (!mask[i] || !std::isfinite(depth))
            depth = DepthGrid::kNoDepth;
        if (depth != DepthGrid::kNoDepth)
            ++grid.filled;
    }
    return grid;
}
