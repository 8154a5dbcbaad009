#pragma once
// How far a depth grid may interpolate: the Delaunay triangles of the cell
// means, the spacing between neighbouring survey lines they show, and the
// cells that lie in a triangle with an edge longer than the limit (beyond
// the outermost lines, at the ends of cross lines), which get no
// interpolated depth.

#include <array>
#include <cstdint>
#include <vector>

#include "survey/DepthGrid.h"

using Triangle = std::array<int32_t, 3>;  // indices of its corners

// The Delaunay triangulation of the points (GDAL's, the one its linear grid
// uses); empty when the points make no triangle.
std::vector<Triangle> DelaunayTriangles(const std::vector<double>& x, const std::vector<double>& y);

// The median length of the triangle edges that join points of two different
// lines: the spacing between neighbouring lines. NaN when no edge does.
double MedianLineSpacing(const std::vector<Triangle>& triangles, const std::vector<double>& x,
                         const std::vector<double>& y, const std::vector<int32_t>& line);

// One byte per cell of `g`, 1 where the cell's centre lies in a triangle
// with an edge longer than `maxEdge`.
std::vector<uint8_t> CellsInLongTriangles(const std::vector<Triangle>& triangles,
                                          const std::vector<double>& x,
                                          const std::vector<double>& y, const GridGeometry& g,
                                          double maxEdge);
