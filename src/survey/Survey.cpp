/*
 * Checks a survey's options and inputs, reads its logs into soundings and writes every product:
 * the soundings CSV, depth GeoTIFF, picture and QC reports, plus the optional contours, XYZ,
 * soundings GeoPackage and BAG. RunSurvey does every check that needs no log and reads the tide
 * file, then passes the read soundings to WriteSurvey. WriteSurvey projects them into the UTM zone
 * of their centre, builds the grid from the accepted soundings, and derives contours, uncertainty,
 * shading and the picture from it. The files are buffered in an OutputSet and published together
 * at the end.
 */
#include "survey/Survey.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>

#include "export/OutputFile.h"
#include "export/OutputSet.h"
#include "export/OutputPlan.h"
#include "platform/SmallFile.h"
#include "survey/DepthContours.h"
#include "survey/DepthPicture.h"
#include "survey/DepthRaster.h"
#include "survey/PictureSurface.h"
#include "survey/Projection.h"
#include "survey/SoundingsCsv.h"
#include "survey/SurveyDeliverables.h"
#include "survey/SurveyLines.h"
#include "survey/SurveyLogs.h"
#include "survey/SurveyOrder.h"
#include "survey/SurveyQc.h"
#include "survey/TideTable.h"
#include "intake/RecordTime.h"
#include "platform/Version.h"
#include "survey/UtmZone.h"

namespace {

// Contour levels a survey may draw: beyond this the step is surely a slip.
constexpr double kMaxContourLevels = 2000;

// Shortest %g form, so 2.0 reads 2 and 0.5 reads 0.5, for messages and metadata.
std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A NaN fill means none was given and becomes three cells, so a 2 m cell gives a fill of 6 m.
double FillOf(const SurveyOptions& o)
{
    return std::isnan(o.fill) ? 3.0 * o.cell : o.fill;
}

// Explains from the counts why nothing came out: no pings at all, or how many were lost to
// altitude and to position, noting those without a time of their own.
std::string NoSoundingText(const SoundingCounts& c)
{
    if (c.pings == 0)
        return "no sounding: the logs hold no ping";
    std::string text = "no sounding: of " + std::to_string(c.pings) + " pings, " +
                       std::to_string(c.noDepth) + " have no valid altitude and " +
                       std::to_string(c.noPosition) + " no GPS position (no fixes around their time at most 5 s apart)";
    if (c.noTime > 0)
        text += " (" + std::to_string(c.noTime) +
                " have no time stamp of their own, as an altimeter's lines have none)";
    return text;
}

// Degrees clockwise from grid north to true north at `centre`.
double TrueNorthAngle(int epsg, const GeoPoint& centre)
{
    // Two points a hundredth of a degree apart on one meridian; latitude is capped at 89.9 so the
    // second point never passes the pole.
    std::vector<double> x{centre.longitude, centre.longitude};
    std::vector<double> y{centre.latitude, std::min(89.9, centre.latitude + 0.01)};
    // If the projection fails, grid north is taken as true north.
    if (!ProjectToUtm(epsg, x, y).empty())
        return 0.0;
    // The meridian's bearing in the grid as atan2(dEasting, dNorthing), so a meridian leaning east
    // of grid north gives a positive angle.
    return std::atan2(x[1] - x[0], y[1] - y[0]) * 180.0 / 3.14159265358979323846;
}

}  // namespace

// Finds the smallest round cell (1, 2 or 5 times a power of ten, at least 0.5 m) whose padded grid
// holds at most a million cells. Example: 2000 m by 1000 m fails at 0.5 m (4007 x 2007) and at 1 m
// (2007 x 1007, about 2.02 million), and returns 2 m (1007 x 507, about 511 thousand).
double AutomaticCellSize(double width, double height)
{
    constexpr double kCells = 1.0e6;
    static constexpr double kRound[] = {1.0, 2.0, 5.0};
    for (double decade = 0.1;; decade *= 10.0) {
        for (double r : kRound) {
            const double cell = r * decade;
            // The decade 0.1 can yield only 0.5, as its 0.1 and 0.2 are skipped.
            if (cell < 0.5)
                continue;
            // Three cells of fill on every side, as the grid has by default.
            if ((width / cell + 7.0) * (height / cell + 7.0) <= kCells || cell >= 1.0e6)
                return cell;
        }
    }
}

// Returns the first problem found as a message naming the flag, or empty when all pass; the !(x >
// 0) forms also catch NaN, since every comparison with NaN is false.
std::string SurveyOptionsProblem(const SurveyOptions& o)
{
    if (o.name.empty())
        return "--survey wants a name";
    if (o.name.find('/') != std::string::npos || o.name == "." || o.name == "..")
        return "the survey name \"" + o.name + "\" is a path; give a plain name and --out FOLDER";
    if (!o.automaticCell && (!(o.cell > 0.0) || !std::isfinite(o.cell)))
        return "--grid wants a cell size in metres above 0";
    if (!(o.contourStep >= 0.0) || !std::isfinite(o.contourStep))
        return "--contours wants a step in metres above 0";
    if (!std::isfinite(o.draft) || std::fabs(o.draft) > 1000.0)
        return "--draft wants a depth in metres (-1000 to 1000)";
    // A NaN fill or max edge means the value was not given and passes; a given value must be
    // finite.
    if (!std::isnan(o.fill) && (!(o.fill >= 0.0) || !std::isfinite(o.fill)))
        return "--fill wants a distance in metres, 0 or more";
    if (!std::isnan(o.maxEdge) && (!(o.maxEdge > 0.0) || !std::isfinite(o.maxEdge)))
        return "--max-edge wants a length in metres above 0";
    if (!std::isnan(o.soundSpeed) && !(o.soundSpeed >= 1300.0 && o.soundSpeed <= 1800.0))
        return "--sound-speed wants the water's sound speed in m/s (1300 to 1800)";
    if (!std::isfinite(o.gpsOffset) || std::fabs(o.gpsOffset) > 3600.0)
        return "--gps-offset wants seconds (-3600 to 3600)";
    if (!o.datum.empty()) {
        if (std::string problem = VerticalDatumProblem(o.datum); !problem.empty())
            return problem;
    }
    if (!SurveyOrderNamed(o.order))
        return "--order wants exclusive, special, 1a, 1b or 2, not \"" + o.order + "\"";
    return {};
}

// An explicit datum wins; otherwise depths count as chart datum only when a tide file reduces
// them.
std::string VerticalDatumOf(const SurveyOptions& o)
{
    if (!o.datum.empty())
        return o.datum;
    return o.tideFile.empty() ? "water surface (no tide applied)" : "chart datum";
}

// The order is fixed and WriteSurvey indexes it: the five files always written, then contours,
// then XYZ and the soundings GeoPackage together, then the BAG. An empty outDir leaves a bare
// relative name.
std::vector<std::string> SurveyOutputPaths(const SurveyOptions& o)
{
    const std::string base = (o.outDir.empty() ? std::string() : o.outDir + "/") + o.name;
    std::vector<std::string> paths{base + ".soundings.csv", base + ".depth.tif",
                                   base + ".depth.png", base + ".qc.json", base + ".qc.txt"};
    if (o.contourStep > 0.0)
        paths.push_back(base + ".contours.gpkg");
    if (o.xyz) {
        paths.push_back(base + ".xyz");
        paths.push_back(base + ".soundings.gpkg");
    }
    if (o.bag)
        paths.push_back(base + ".bag");
    return paths;
}

SurveyResult RunSurvey(const SurveyOptions& options, const std::vector<std::string>& logs,
                       ExportObserver& observer)
{
    SurveyResult result;
    result.error = SurveyOptionsProblem(options);
    if (!result.error.empty())
        return result;
    if (logs.empty()) {
        result.error = "no data log given";
        return result;
    }
    if (!options.outDir.empty()) {
        const std::string problem = OutputFolderProblem(options.outDir);
        if (!problem.empty()) {
            result.error = "output folder " + options.outDir + " " + problem;
            return result;
        }
    }
    // A log given twice (under any name) would count its soundings twice.
    std::map<FileId, std::string> seen;
    for (const std::string& log : logs) {
        // Logs without an identity from IdentityOf are not compared.
        if (const std::optional<FileId> id = IdentityOf(log)) {
            const auto [at, fresh] = seen.emplace(*id, log);
            if (!fresh) {
                result.error = log + " is the same file as " + at->second + "; give each log once";
                return result;
            }
        }
    }
    const std::vector<std::string> paths = SurveyOutputPaths(options);
    const ProtectedFiles protect = ProtectInputs(logs);
    // Stops before any log is read if an output path is also one of the inputs.
    result.error = ReplacedFile(paths, protect);
    if (!result.error.empty()) {
        result.error += " (the same file); nothing written";
        return result;
    }

    // The tide table, whole, before any log is read.
    TideTable tide;
    if (!options.tideFile.empty()) {
        bool missing = false;
        std::string why;
        const std::string text = ReadSmallFile(options.tideFile, missing, why);
        // A read failure skips parsing, and why then carries either failure to the single report
        // below.
        if (why.empty())
            tide = TideTable::Parse(text, why);
        if (!why.empty()) {
            result.error = "tide file " + options.tideFile + ": " + why;
            return result;
        }
    }
    DepthCorrections corrections;
    corrections.draft = options.draft;
    corrections.soundSpeed = options.soundSpeed;
    corrections.gpsOffset = options.gpsOffset;
    corrections.tide = options.tideFile.empty() ? nullptr : &tide;

    // Soundings.
    SurveyReading reading = ReadSurveyLogs(logs, corrections, options.simpleAltimeter, observer);
    if (!reading.error.empty()) {
        result.counts = reading.counts;
        result.cancelled = reading.cancelled;
        result.error = reading.error;
        return result;
    }
    // Soundings outside the tide table are reported, but the survey goes on.
    if (reading.counts.outsideTide > 0)
        observer.Problem(options.tideFile, -1,
                         std::to_string(reading.counts.outsideTide) +
                             " soundings lie outside the tide table's times; they are not "
                             "reduced and are left out of the grid");
    return WriteSurvey(options, logs, reading.soundings, reading.counts);
}

// Fills in the eastings and northings of the caller's soundings, then empties that vector once the
// table and tracks are made, freeing memory before the grid is built. Every error returns at once
// with the counts set.
SurveyResult WriteSurvey(const SurveyOptions& options, const std::vector<std::string>& logs,
                         std::vector<Sounding>& soundings, const SoundingCounts& counts)
{
    SurveyResult result;
    result.counts = counts;
    if (soundings.empty()) {
        result.error = NoSoundingText(counts);
        return result;
    }
    // Spikes equal to soundings means every sounding was rejected, and there is nothing to grid.
    if (counts.spikes >= counts.soundings) {
        result.error = "no sounding left: the spike filter rejected all " +
                       std::to_string(counts.soundings);
        return result;
    }
    // Its order matches the Add calls below, which index it.
    const std::vector<std::string> paths = SurveyOutputPaths(options);
    const ProtectedFiles protect = ProtectInputs(logs);

    // The UTM zone of the centre, and every sounding in it.
    std::vector<GeoPoint> points;
    points.reserve(soundings.size());
    for (const Sounding& s : soundings)
        points.push_back(GeoPoint{s.latitude, s.longitude});
    GeoPoint centre{};
    CentreOf(points, centre);
    // Swapping with an empty vector releases the memory, which clear would keep.
    std::vector<GeoPoint>().swap(points);
    result.epsg = UtmEpsgOf(centre.latitude, centre.longitude);
    {
        std::vector<double> x(soundings.size()), y(soundings.size());
        for (size_t i = 0; i < soundings.size(); ++i) {
            x[i] = soundings[i].longitude;
            y[i] = soundings[i].latitude;
        }
        // All soundings go into the one zone of their centre, including any that lie across a zone
        // boundary; a single failure stops the survey.
        result.error = ProjectToUtm(result.epsg, x, y);
        if (!result.error.empty())
            return result;
        for (size_t i = 0; i < soundings.size(); ++i) {
            soundings[i].easting = x[i];
            soundings[i].northing = y[i];
        }
    }

    // An automatic cell follows the extent of the soundings.
    SurveyOptions chosen = options;
    if (chosen.automaticCell) {
        double west = INFINITY, east = -INFINITY, south = INFINITY, north = -INFINITY;
        for (const Sounding& s : soundings) {
            west = std::min(west, s.easting);
            east = std::max(east, s.easting);
            south = std::min(south, s.northing);
            north = std::max(north, s.northing);
        }
        // The extent covers every sounding, including rejected ones.
        chosen.cell = AutomaticCellSize(east - west, north - south);
    }
    const SurveyOptions& o = chosen;

    // The grid, from the accepted soundings only.
    const double fill = FillOf(o);
    std::vector<ProjectedSounding> accepted;
    accepted.reserve(soundings.size());
    {
        // Line numbers are taken over all soundings so that lines[i] matches soundings[i].
        const std::vector<int32_t> lines = SurveyLineNumbers(soundings);
        for (size_t i = 0; i < soundings.size(); ++i) {
            const Sounding& s = soundings[i];
            if (!s.rejected && !s.outsideTide)
                accepted.push_back(ProjectedSounding{s.easting, s.northing, s.depth, lines[i]});
        }
    }
    if (accepted.empty()) {
        result.error = "no sounding left for the grid: " + std::to_string(counts.spikes) +
                       " rejected as spikes, " + std::to_string(counts.outsideTide) +
                       " outside the tide table's times";
        return result;
    }
    const GridGeometry geometry = GridAround(accepted, o.cell, fill, result.error);
    if (!result.error.empty())
        return result;
    // What the soundings themselves give is made before the grid: their
    // table (written out as it grows), the quality report, the points and
    // the tracks. They are released then, before the triangulation, the
    // step that needs the most memory.
    double first = INFINITY, last = -INFINITY;
    for (const Sounding& s : soundings) {
        first = std::min(first, s.t);
        last = std::max(last, s.t);
    }
    const std::vector<std::string> metadata{
        "VERTICAL_DATUM=" + VerticalDatumOf(options),
        "SURVEY_START_UTC=" + IsoText(RecordTimeAt(first), true),
        "SURVEY_END_UTC=" + IsoText(RecordTimeAt(last), true),
        std::string("PROGRAM=pelagrix-export ") + kPelagrixVersion,
        "DRAFT_M=" + Number(options.draft),
        "SOUND_SPEED_M_S=" +
            (std::isnan(options.soundSpeed) ? std::string("instrument's") : Number(options.soundSpeed)),
        "TIDE_FILE=" + options.tideFile,
        "IHO_S44_ORDER=" + std::string(SurveyOrderNamed(options.order).value_or(DefaultSurveyOrder()).name),
    };
    const SurveyOrder order = SurveyOrderNamed(options.order).value_or(DefaultSurveyOrder());
    // The quality report: crossings closer than half a cell.
    QcReport qc = SurveyQuality(soundings, logs, o.cell / 2.0, order);
    // The soundings GeoPackage is built while the soundings still exist, and its failure returns
    // before any file is added.
    const std::string soundingsGpkg =
        options.xyz ? SoundingsGeoPackage(soundings, logs, result.epsg, options.draft, metadata,
                                          result.error)
                    : std::string();
    if (!result.error.empty())
        return result;
    const bool contourFile = options.contourStep > 0.0;
    // The files.
    OutputSet out;
    OutputFile& csv = out.Add(paths[0]);
    OutputFile& tif = out.Add(paths[1]);
    OutputFile& pngFile = out.Add(paths[2]);
    OutputFile& qcJson = out.Add(paths[3]);
    OutputFile& qcText = out.Add(paths[4]);
    // next steps past the five fixed paths, so the optional files must be added in the same order
    // SurveyOutputPaths lists them.
    size_t next = 5;
    OutputFile* gpkg = contourFile ? &out.Add(paths[next++]) : nullptr;
    OutputFile* xyz = options.xyz ? &out.Add(paths[next++]) : nullptr;
    OutputFile* pointsFile = options.xyz ? &out.Add(paths[next++]) : nullptr;
    OutputFile* bagFile = options.bag ? &out.Add(paths[next++]) : nullptr;
    result.error = out.Failure();
    if (!result.error.empty())
        return result;
    csv.Buffer() += SoundingsCsvHeader();
    for (const Sounding& s : soundings) {
        // s.log is an index into logs, so the log named in each row is the one at that index.
        AppendSoundingRow(csv.Buffer(), s, logs[static_cast<size_t>(s.log)], options.draft);
        csv.FlushIfLarge();
    }
    std::vector<std::vector<std::pair<double, double>>> tracks(logs.size());
    {
        // Counting first lets each track reserve its exact size, so millions of points are not
        // regrown.
        std::vector<size_t> perLog(logs.size(), 0);
        for (const Sounding& s : soundings)
            ++perLog[static_cast<size_t>(s.log)];
        for (size_t i = 0; i < logs.size(); ++i)
            tracks[i].reserve(perLog[i]);
    }
    for (const Sounding& s : soundings)
        tracks[static_cast<size_t>(s.log)].emplace_back(s.easting, s.northing);
    // From here the soundings are gone, and the caller's vector is left empty.
    std::vector<Sounding>().swap(soundings);

    const DepthGrid grid =
        BuildDepthGrid(std::move(accepted), geometry, fill, o.maxEdge, result.error);
    if (!result.error.empty())
        return result;
    result.grid = geometry;
    result.filledCells = grid.filled;
    result.maxEdge = grid.maxEdge;

    // Contours: the asked-for step, else a round one for the picture only.
    float shallow = 0, deep = 0;
    bool any = false;
    // The any flag keeps the first filled cell from being compared with the zero starting values.
    for (float d : grid.depth)
        if (d != DepthGrid::kNoDepth) {
            shallow = any ? std::min(shallow, d) : d;
            deep = any ? std::max(deep, d) : d;
            any = true;
        }
    // Without a contours file a step is still chosen, because the picture always draws contours.
    const double step = contourFile ? options.contourStep : ContourStepFor(shallow, deep);
    // Example: depths of 2 to 82 m with a 0.01 m step give 8000 levels, over the 2000 allowed, so
    // the survey stops.
    if ((deep - shallow) / step > kMaxContourLevels) {
        result.error = "--contours " + Number(step) + " would draw more than " +
                       Number(kMaxContourLevels) + " contours over depths of " + Number(shallow) +
                       " to " + Number(deep) + " m; choose a larger step";
        return result;
    }
    // The contours file follows the grid; the picture draws its contours
    // and hill shading from the grid under a light blur (see PictureSurface.h).
    const DepthContours contours =
        contourFile ? ContourDepths(grid, result.epsg, step, true, result.error, metadata)
                    : DepthContours();
    if (!result.error.empty())
        return result;
    const DepthGrid surface = PictureSurface(grid);
    const DepthContours pictureContours =
        ContourDepths(surface, result.epsg, step, false, result.error);
    if (!result.error.empty())
        return result;

    // Each filled cell's uncertainty: the order's TVU at its depth, or the
    // spread of its soundings where that is larger.
    std::vector<float> uncertainty(grid.depth.size(), DepthGrid::kNoDepth);
    // Example: a cell whose TVU comes to 0.3 m and whose soundings spread 0.5 m gets 0.5 m; empty
    // cells keep kNoDepth.
    for (size_t i = 0; i < uncertainty.size(); ++i)
        if (grid.depth[i] != DepthGrid::kNoDepth)
            uncertainty[i] = std::max(static_cast<float>(order.Tvu(grid.depth[i])), grid.spread[i]);
    const std::string tiff = DepthGeoTiff(grid, uncertainty, result.epsg, metadata, result.error);
    std::string bag;
    // The BAG is built only when asked for and only after the GeoTIFF succeeded, with the metadata
    // joined into its description.
    if (options.bag && result.error.empty()) {
        std::string description = "Depth survey " + options.name + ":";
        for (const std::string& item : metadata)
            description += " " + item + ";";
        bag = DepthBag(grid, uncertainty, result.epsg, VerticalDatumOf(options), description,
                       result.error);
    }
    // The share of the filled cells that hold soundings.
    qc.coverageFraction = 0;
    // Counts filled cells that hold at least one sounding; e.g. 800 of 1000 filled cells give 0.8,
    // and no filled cell gives NaN.
    for (size_t i = 0; i < grid.depth.size(); ++i)
        qc.coverageFraction += grid.depth[i] != DepthGrid::kNoDepth && grid.count[i] > 0;
    qc.coverageFraction = grid.filled > 0 ? qc.coverageFraction / static_cast<double>(grid.filled) : NAN;
    std::vector<float>().swap(uncertainty);
    // An error from the GeoTIFF or BAG returns here, after the coverage is set and the uncertainty
    // is released.
    if (!result.error.empty())
        return result;
    const std::vector<unsigned char> shade = HillShade(surface, result.error);
    if (!result.error.empty())
        return result;
    // The picture holds pointers to grid, shade and pictureContours, which are locals alive
    // through the DepthPicturePng call.
    DepthPictureInput picture;
    picture.grid = &grid;
    picture.shade = &shade;
    picture.contours = &pictureContours.lines;
    picture.contourStep = step;
    picture.title = options.name;
    picture.epsg = result.epsg;
    picture.trueNorth = TrueNorthAngle(result.epsg, centre);
    picture.tracks = std::move(tracks);
    const std::string png = DepthPicturePng(picture, result.error);
    if (!result.error.empty())
        return result;
    picture.tracks.clear();

    // Every product exists before these buffers are filled, so each failure above returns before
    // these files get any content.
    tif.Buffer() = tiff;
    qcJson.Buffer() = QcJson(qc);
    qcText.Buffer() = QcText(qc);
    pngFile.Buffer() = png;
    if (gpkg)
        gpkg->Buffer() = contours.geopackage;
    // The XYZ rows come from the unblurred grid.
    if (xyz)
        AppendXyzRows(grid, *xyz);
    if (pointsFile)
        pointsFile->Buffer() = soundingsGpkg;
    if (bagFile)
        bagFile->Buffer() = bag;
    // All files are finished first, then published, with the protected inputs checked once more.
    result.error = out.FinishAll();
    if (!result.error.empty())
        return result;
    result.error = out.PublishUnlessReplacing(protect);
    if (!result.error.empty())
        return result;
    result.written = paths;
    result.ok = true;

    const SoundingCounts& c = result.counts;
    // The one-line summary: tide figures appear only with a tide file, the no-time count only when
    // it is above zero, and the edge limit only when it is finite.
    result.summary = options.name + ": " + std::to_string(c.pings) + " pings read, " +
                     std::to_string(c.soundings) + " soundings (" + std::to_string(c.noDepth) +
                     " pings without a valid altitude, " + std::to_string(c.noPosition) +
                     " without a position" +
                     (c.noTime > 0 ? ", " + std::to_string(c.noTime) + " of them without a time stamp"
                                   : std::string()) +
                     "), " + std::to_string(c.spikes) + " spikes rejected, " +
                     (options.tideFile.empty()
                          ? std::string()
                          : std::to_string(c.reduced) + " reduced by the tide, " +
                                std::to_string(c.outsideTide) + " outside its times, ") +
                     "grid " + std::to_string(geometry.cols) + " x " +
                     std::to_string(geometry.rows) + " cells of " + Number(geometry.cell) +
                     " m (EPSG:" + std::to_string(result.epsg) + "), " +
                     std::to_string(grid.filled) + " cells filled" +
                     (std::isfinite(grid.maxEdge)
                          ? " (none across triangles longer than " + Number(grid.maxEdge) + " m)"
                          : std::string());
    return result;
}
