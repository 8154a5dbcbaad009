#pragma once
// A depth-map survey: the given data logs read as one survey into
// NAME.soundings.csv (every sounding), NAME.depth.tif (the depth grid as a
// GeoTIFF in the UTM zone of the survey's centre: depth, uncertainty and
// sounding count), NAME.depth.png (the grid as a picture), NAME.qc.json and
// NAME.qc.txt (the quality report) and, with a contour step,
// NAME.contours.gpkg; on request NAME.xyz with NAME.soundings.gpkg, and
// NAME.bag. Shared by the
// command-line exporter and the program's window. The picture is drawn with
// Qt: a QGuiApplication must exist.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "export/ExportJob.h"
#include "survey/DepthGrid.h"
#include "survey/Sounding.h"

struct SurveyOptions {
    std::string name;          // the outputs' common name
    double cell = 0;           // grid cell size, metres
    bool automaticCell = false;  // choose the cell from the survey's extent instead
    double contourStep = 0;    // metres between contours; 0: no contours file
    double draft = 0;          // transducer depth below the surface, metres
    double soundSpeed = NAN;   // mean sound speed of the water, m/s; NaN: the instrument's
    std::string tideFile;      // water level above chart datum over time; empty: none
    double gpsOffset = 0;      // seconds added to the GPS fixes' times
    std::string order = "1a";  // the IHO S-44 order the uncertainty is judged by
    double fill = NAN;         // metres; not a number: three cells
    double maxEdge = NAN;      // longest triangle edge interpolated across, metres;
                               // not a number: twice the median line spacing
    bool xyz = false;          // also NAME.xyz and NAME.soundings.gpkg
    bool bag = false;          // also NAME.bag
    std::string datum;         // the vertical datum's name; empty: "chart datum" with a tide
    std::string outDir;        // empty: the current folder
    int simpleAltimeter = -1;  // -1 from each log's start, 0 never, 1 always
};

struct SurveyResult {
    bool ok = false;
    bool cancelled = false;
    std::string error;    // one line: why nothing was written
    std::string summary;  // one line: pings, soundings, spikes, grid, cells filled
    SoundingCounts counts;
    int epsg = 0;
    GridGeometry grid;
    int64_t filledCells = 0;
    double maxEdge = INFINITY;  // the triangle limit the grid kept (infinite: none)
    std::vector<std::string> written;  // paths of the outputs, once in place
};

// The cell size of an automatic grid over soundings spanning `width` by
// `height` metres: the smallest round size (0.5, 1, 2, 5, 10, 20, 50, 100 m,
// then on) that keeps the grid within about a million cells, so the picture
// and the grid are made in moments.
double AutomaticCellSize(double width, double height);

// Empty when the options can make a survey, else the one-line reason.
std::string SurveyOptionsProblem(const SurveyOptions& options);

// The name of the vertical datum the depths are given in: the one asked
// for, else chart datum when a tide reduces them, else the water surface.
std::string VerticalDatumOf(const SurveyOptions& options);

// The output paths for the options, in the order they are written.
std::vector<std::string> SurveyOutputPaths(const SurveyOptions& options);

// Makes the survey. Outputs are written under temporary names and renamed
// into place together at the end; a survey that fails leaves none of them,
// and no output ever replaces one of the logs.
SurveyResult RunSurvey(const SurveyOptions& options, const std::vector<std::string>& logs,
                       ExportObserver& observer);

// The part of RunSurvey after the logs are read: the soundings (their
// eastings and northings are filled in here) become the outputs, and are
// released before the grid is made (`soundings` is left empty when the
// grid is reached). `logs` names the soundings' logs for the table. The
// options are not checked again.
SurveyResult WriteSurvey(const SurveyOptions& options, const std::vector<std::string>& logs,
                         std::vector<Sounding>& soundings, const SoundingCounts& counts);
