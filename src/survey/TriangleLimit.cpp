/*
 * Wraps GDAL's Delaunay triangulation and uses it twice. It measures the spacing between survey
 * lines from edges that join different lines. It also fills grid cells by planar interpolation in
 * triangles whose edges stay within a limit. The corner indices refer to the point vectors the
 * caller passes to each function.
 */
#include "survey/TriangleLimit.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <gdal_alg.h>

#include "survey/GdalSession.h"

namespace {

// This deleter lets the unique_ptr free GDAL's triangulation on every return path.
struct TriangulationFree {
    void operator()(GDALTriangulation* t) const { GDALTriangulationFree(t); }
};

double Length(const std::vector<double>& x, const std::vector<double>& y, int32_t a, int32_t b)
{
    return std::hypot(x[static_cast<size_t>(a)] - x[static_cast<size_t>(b)],
                      y[static_cast<size_t>(a)] - y[static_cast<size_t>(b)]);
}

}  // namespace

std::vector<Triangle> DelaunayTriangles(const std::vector<double>& x, const std::vector<double>& y)
{
    std::vector<Triangle> triangles;
    // Fewer than three points, vectors of unequal length, or a GDAL built without triangulation
    // each give an empty list.
    if (x.size() < 3 || x.size() != y.size() || !GDALHasTriangulation())
        return triangles;
    QuietGdal quiet;
    std::unique_ptr<GDALTriangulation, TriangulationFree> t(
        GDALTriangulationCreateDelaunay(static_cast<int>(x.size()), x.data(), y.data()));
    if (!t)
        return triangles;
    triangles.reserve(static_cast<size_t>(t->nFacets));
    for (int i = 0; i < t->nFacets; ++i) {
        // Each facet's three vertex indices refer to the input arrays, so they carry over
        // unchanged.
        const int* v = t->pasFacets[i].anVertexIdx;
        triangles.push_back({v[0], v[1], v[2]});
    }
    return triangles;
}

double MedianLineSpacing(const std::vector<Triangle>& triangles, const std::vector<double>& x,
                         const std::vector<double>& y, const std::vector<int32_t>& line)
{
    std::vector<double> lengths;
    for (const Triangle& t : triangles)
        for (int k = 0; k < 3; ++k) {
            const int32_t a = t[static_cast<size_t>(k)], b = t[static_cast<size_t>((k + 1) % 3)];
            // Each inner edge belongs to two triangles: taken once, from the
            // corner with the lower index.
            if (a < b && line[static_cast<size_t>(a)] != line[static_cast<size_t>(b)])
                lengths.push_back(Length(x, y, a, b));
        }
    if (lengths.empty())
        return NAN;
    const auto middle = lengths.begin() + static_cast<std::ptrdiff_t>(lengths.size() / 2);
    // For an even count this takes the upper middle: four lengths give the third smallest.
    std::nth_element(lengths.begin(), middle, lengths.end());
    return *middle;
}

void InterpolateInTriangles(const std::vector<Triangle>& triangles, const std::vector<double>& x,
                            const std::vector<double>& y, const std::vector<double>& z,
                            const GridGeometry& g, double maxEdge, std::vector<float>& depth,
                            std::vector<uint8_t>& covered)
{
    for (const Triangle& t : triangles) {
        // Any edge longer than maxEdge drops the whole triangle and leaves its cells untouched.
        if (Length(x, y, t[0], t[1]) > maxEdge || Length(x, y, t[1], t[2]) > maxEdge ||
            Length(x, y, t[2], t[0]) > maxEdge)
            continue;
        // Corners in cell units from the centre of cell (0, 0), rows down.
        double px[3], py[3], pz[3];
        for (size_t k = 0; k < 3; ++k) {
            // Example: with west 1000 and cell 2, easting 1003 gives 1.5 - 0.5 = 1.0, the centre
            // of column 1. Rows count down from north the same way.
            px[k] = (x[static_cast<size_t>(t[k])] - g.west) / g.cell - 0.5;
            py[k] = (g.north - y[static_cast<size_t>(t[k])]) / g.cell - 0.5;
            pz[k] = z[static_cast<size_t>(t[k])];
        }
        // The plane through the corners: z = pz[0] + a (col - px[0]) + b (row - py[0]).
        const double ux = px[1] - px[0], uy = py[1] - py[0], uz = pz[1] - pz[0];
        const double vx = px[2] - px[0], vy = py[2] - py[0], vz = pz[2] - pz[0];
        // This is twice the signed area. It is zero for corners on one line, where no plane is
        // defined and the division below would fail.
        const double area = ux * vy - uy * vx;
        if (area == 0.0)
            continue;
        // Cramer's rule on the two edge vectors gives the slope per column (a) and per row (b).
        const double a = (uz * vy - uy * vz) / area;
        const double b = (ux * vz - uz * vx) / area;
        // The rows whose centres the triangle spans, then in each the
        // columns whose centres lie between its edges.
        const double top = std::max(0.0, std::ceil(std::min({py[0], py[1], py[2]})));
        const double bottom =
            std::min(static_cast<double>(g.rows - 1), std::floor(std::max({py[0], py[1], py[2]})));
        for (double row = top; row <= bottom; ++row) {
            double left = INFINITY, right = -INFINITY;
            for (size_t k = 0; k < 3; ++k) {
                const size_t j = (k + 1) % 3;
                const double y0 = py[k], y1 = py[j];
                // Only edges that reach this row take part; a flat edge lying on the row
                // contributes both of its ends.
                if (row < std::min(y0, y1) || row > std::max(y0, y1))
                    continue;
                if (y0 == y1) {
                    left = std::min({left, px[k], px[j]});
                    right = std::max({right, px[k], px[j]});
                    continue;
                }
                const double at = px[k] + (row - y0) / (y1 - y0) * (px[j] - px[k]);
                left = std::min(left, at);
                right = std::max(right, at);
            }
            // Centres on the boundary count, so a cell on an edge shared by two triangles is
            // written by each. Both planes meet on that edge.
            const double first = std::max(0.0, std::ceil(left));
            const double last = std::min(static_cast<double>(g.cols - 1), std::floor(right));
            // `depth` and `covered` must hold rows × cols entries; offset is the index of the
            // row's first cell.
            const size_t offset = static_cast<size_t>(row) * static_cast<size_t>(g.cols);
            for (double col = first; col <= last; ++col) {
                const size_t i = offset + static_cast<size_t>(col);
                depth[i] = static_cast<float>(pz[0] + a * (col - px[0]) + b * (row - py[0]));
                covered[i] = 1;
            }
        }
    }
}
