#pragma once
// How far a depth grid may interpolate: the Delaunay triangles of the cell
// means, the spacing between neighbouring survey lines they show, and the
// linear interpolation in the triangles no longer than the limit (the long
// ones lie beyond the outermost lines and at the ends of cross lines).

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

// Linear interpolation in each triangle whose edges are all at most
// `maxEdge` metres: a cell whose centre lies in one gets the depth of the
// plane through its corners (`z`) and is marked in `covered`; other cells are
// left as they are. `depth` and `covered` hold a value per cell of `g`.
void InterpolateInTriangles(const std::vector<Triangle>& triangles, const std::vector<double>& x,
                            const std::vector<double>& y, const std::vector<double>& z,
                            const GridGeometry& g, double maxEdge, std::vector<float>& depth,
                            std::vector<uint8_t>& covered);
