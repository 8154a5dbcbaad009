#pragma once
// Which cells of a depth grid may hold a depth: those whose centre lies
// within the fill distance of a sounding, and those a sounding lies in. The
// distance is measured to the soundings themselves, not to the cells that
// hold them, so no cell beyond the fill distance is filled.

#include <cstdint>
#include <vector>

#include "survey/DepthGrid.h"

// One byte per cell, row-major from the northern edge: 1 where a depth may
// be. Soundings outside the grid are passed over. The work follows the
// soundings (each marks the cells of its disc row by row), not the grid's area.
std::vector<uint8_t> FillMask(const std::vector<ProjectedSounding>& soundings,
                              const GridGeometry& geometry, double fill);
