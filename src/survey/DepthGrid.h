#pragma once
// The depth grid of a survey: square cells in the survey's UTM system,
// north-up, row 0 the northern edge. A cell's depth is interpolated from
// the accepted soundings in and around it; a cell farther than the fill
// distance from every sounding has no depth, so the grid never invents
// depth far from where the boat went.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

struct ProjectedSounding {
    double easting;
    double northing;
    double depth;  // metres, positive down
    int32_t line = 0;  // the survey line it was sounded on
};

struct GridGeometry {
    double west = 0;   // easting of the western edge
    double north = 0;  // northing of the northern edge
    double cell = 1;   // metres
    int cols = 0;
    int rows = 0;

    double CentreEasting(int col) const { return west + (col + 0.5) * cell; }
    double CentreNorthing(int row) const { return north - (row + 0.5) * cell; }
};

struct DepthGrid {
    static constexpr float kNoDepth = -9999.0f;

    GridGeometry geometry;
    std::vector<float> depth;  // rows × cols, kNoDepth where none
    int64_t filled = 0;        // cells with a depth
    // Per cell: the soundings in it, and 1.96 times their standard deviation
    // (the half-width of their 95 % spread; 0 for fewer than two soundings).
    std::vector<float> count;
    std::vector<float> spread;
    // The longest triangle edge interpolated across, metres (infinite: no limit).
    double maxEdge = INFINITY;

    float At(int col, int row) const { return depth[static_cast<size_t>(row) * geometry.cols + col]; }
};

// Cells a grid may have: beyond this the cell size is too small for the area.
constexpr int64_t kMaxGridCells = 40'000'000;

// The grid's extent: the soundings' bounds widened by the fill distance,
// its edges on whole multiples of the cell size. Empty error when it fits.
GridGeometry GridAround(const std::vector<ProjectedSounding>& soundings, double cell, double fill,
                        std::string& error);

// Grids the soundings (none of them rejected) on `geometry`. Soundings are
// first averaged per cell (position and depth), then the cells are
// interpolated linearly on a Delaunay triangulation of those means (as
// GDAL's "linear" grid does), the nearest mean within the fill distance
// standing in outside it (inverse distance when the means make no
// triangle); at last every cell that holds no sounding and whose centre is
// farther than `fill` metres from every sounding loses its depth (see
// FillMask.h).
//
// No cell is interpolated across a triangle with an edge longer than
// `maxEdge` metres: such a cell takes the nearest cell mean within the fill
// distance, as a cell outside the triangulation does, else no depth. A
// `maxEdge` that is not a number stands for twice the median spacing
// between neighbouring lines (see TriangleLimit.h), no limit when the
// soundings show no two lines; infinity for no limit.
// The soundings are taken by value: given with std::move, they are released
// before the triangulation, the step that needs the most memory.
DepthGrid BuildDepthGrid(std::vector<ProjectedSounding> soundings, const GridGeometry& geometry,
                         double fill, double maxEdge, std::string& error);
// The same with the limit from the line spacing.
DepthGrid BuildDepthGrid(const std::vector<ProjectedSounding>& soundings,
                         const GridGeometry& geometry, double fill, std::string& error);
