#pragma once
// The survey's optional deliverables: the filled cells as an XYZ text
// (NAME.xyz), the soundings as GeoPackage points with typed fields
// (NAME.soundings.gpkg) and the grid as a Bathymetry Attributed Grid
// (NAME.bag, elevation positive up and its uncertainty).

#include <string>
#include <vector>

#include "export/TextOutput.h"
#include "survey/DepthGrid.h"
#include "survey/Sounding.h"

// "easting northing depth" (metres, blank-separated) for the centre of each
// filled cell, row by row from the north; no row for an empty cell.
void AppendXyzRows(const DepthGrid& grid, TextOutput& out);

// The bytes of a GeoPackage with the layer "soundings": a point per sounding
// in the survey's UTM system with its time, log, ping, depth, whether the
// spike filter rejected it and how the depth came about. `metadata`
// ("KEY=VALUE" items) goes into the file's metadata.
std::string SoundingsGeoPackage(const std::vector<Sounding>& soundings,
                                const std::vector<std::string>& logs, int epsg, double draft,
                                const std::vector<std::string>& metadata, std::string& error);

// The bytes of a BAG of the grid: the elevation band (the negated depth) and
// the uncertainty band, in the grid's UTM system over the vertical datum
// `datum`. `description` goes into the file's abstract.
std::string DepthBag(const DepthGrid& grid, const std::vector<float>& uncertainty, int epsg,
                     const std::string& datum, const std::string& description,
                     std::string& error);

// Empty when `name` can name a vertical datum in the outputs, else why not.
std::string VerticalDatumProblem(const std::string& name);
