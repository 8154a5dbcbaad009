#pragma once
// The depth grid as GDAL rasters: an in-memory dataset with its coordinate
// system (the start of every raster step), the GeoTIFF file's bytes, and
// the hill shading of the sea floor.

#include <string>
#include <vector>

#include "survey/DepthGrid.h"
#include "survey/GdalSession.h"

// A memory dataset of one Float32 band holding the grid, nodata set.
GdalDataset DepthDataset(const DepthGrid& grid, int epsg, std::string& error);

// The bytes of a GeoTIFF of the grid: float32 depth in metres, nodata set,
// deflate-compressed, in the grid's UTM system.
std::string DepthGeoTiff(const DepthGrid& grid, int epsg, std::string& error);

// Hill shading of the sea floor (light from the north-west, 45° up, relief
// drawn twice as steep), one
// value 0..255 per cell, 0 where the grid has no depth.
std::vector<unsigned char> HillShade(const DepthGrid& grid, std::string& error);
