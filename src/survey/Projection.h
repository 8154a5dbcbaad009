#pragma once
// Geographic positions (WGS 84) into a survey's UTM grid and back, through
// GDAL's coordinate transformation.

#include <string>
#include <vector>

// Projects in place: x holds longitudes and y latitudes on the way in,
// eastings and northings on the way out. Empty when every point was
// projected, else why not.
std::string ProjectToUtm(int epsg, std::vector<double>& x, std::vector<double>& y);

// The reverse: eastings and northings in, longitudes and latitudes out.
std::string UtmToGeographic(int epsg, std::vector<double>& x, std::vector<double>& y);
