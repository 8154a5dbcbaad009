#pragma once
// The sea floor the picture draws its hill shading and contours from: the
// depth grid under a light Gaussian blur. Centimetre noise between soundings
// (a sounding's error stretched across the gap to the next line by the
// triangles) otherwise shades as light-and-dark streak pairs and makes the
// contours zigzag over a flat floor; the blur keeps relief of a few cells
// and more. The grid's files keep the unsmoothed depths.

#include "survey/DepthGrid.h"

// Blur radius of the picture's surface, in cells (the Gaussian's sigma).
constexpr double kPictureSmoothingCells = 2.0;

// The grid with each depth replaced by the Gaussian-weighted mean of the
// depths around it (cells without depth take no part and stay without
// depth). `sigma` in cells; 0 or less returns the depths unchanged.
DepthGrid PictureSurface(const DepthGrid& grid, double sigma = kPictureSmoothingCells);
