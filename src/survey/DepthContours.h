#pragma once
// Depth contours of the grid, by GDAL's contour generator: lines every
// `step` metres of depth, each with its depth, in the grid's UTM system.

#include <string>
#include <vector>

#include "survey/DepthGrid.h"

struct ContourLine {
    double depth;
    std::vector<std::pair<double, double>> points;  // easting, northing
};

struct DepthContours {
    std::vector<ContourLine> lines;
    std::string geopackage;  // the bytes of a GeoPackage of the lines, when asked for
};

// Contours every `step` metres. With `geopackage` the lines are also written
// as a GeoPackage layer "contours" with a numeric "depth" field, and
// `metadata` ("KEY=VALUE" items) into the GeoPackage's metadata.
DepthContours ContourDepths(const DepthGrid& grid, int epsg, double step, bool geopackage,
                            std::string& error, const std::vector<std::string>& metadata = {});

// A step that gives about `levels` contours over depths [shallow, deep]:
// 1, 2 or 5 times a power of ten, at least 0.1 m.
double ContourStepFor(double shallow, double deep, int levels = 10);
