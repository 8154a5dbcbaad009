#pragma once
// The automatic grid of a depth map made in the window: its cell size and
// fill distance follow the spacing between the survey's neighbouring lines,
// measured the way the survey measures it for its triangle limit, so the map
// has no empty stripes between the lines. Qt-free.

#include <string>
#include <vector>

#include "export/ExportJob.h"
#include "survey/Sounding.h"

struct DepthMapGrid {
    double cell = 0;      // metres
    double fill = 0;      // metres; not a number: the survey's default
    double spacing = 0;   // the median spacing between neighbouring lines; NaN: unknown
};

// The grid over soundings spanning `width` by `height` metres whose lines
// lie `spacing` metres apart: the fill reaches past the middle between two
// lines up to one and a half times the median spacing (three quarters of
// it, at least three cells); the cell is the round size of about a tenth of
// the spacing, never smaller than the extent's own automatic cell. Without
// a spacing (one line, no triangle) the extent's cell and the survey's
// default fill.
DepthMapGrid GridForLineSpacing(double spacing, double width, double height);

// The median spacing between neighbouring survey lines of `soundings`
// (latitudes and longitudes set; eastings and northings are filled in),
// from the Delaunay triangles of their means per cell of `binSize` metres
// and line; NaN when they show no two lines. `width` and `height` get the
// soundings' extent in metres.
double MeasureLineSpacing(std::vector<Sounding>& soundings, double& width, double& height,
                          std::string& error);

// The logs' soundings read as the survey reads them, and the grid that
// follows their lines. `error` tells why not; `cancelled` when the operator
// stopped it through the observer's progress.
DepthMapGrid GridForLogs(const std::vector<std::string>& logs, ExportObserver& observer,
                         std::string& error, bool& cancelled);
