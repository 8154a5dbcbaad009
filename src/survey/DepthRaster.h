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

// The bytes of a GeoTIFF of the grid in the grid's UTM system,
// deflate-compressed, three float32 bands with descriptions and units, nodata
// set: depth (m), uncertainty (m) and the count of soundings in each cell
// (0 in a filled cell between soundings). `uncertainty` holds a value per
// cell; `metadata` ("KEY=VALUE" items) goes into the file's metadata.
std::string DepthGeoTiff(const DepthGrid& grid, const std::vector<float>& uncertainty, int epsg,
                         const std::vector<std::string>& metadata, std::string& error);

// Hill shading of the sea floor (light from the north-west, 45° up, relief
// drawn twice as steep), one
// value 0..255 per cell, 0 where the grid has no depth.
std::vector<unsigned char> HillShade(const DepthGrid& grid, std::string& error);
