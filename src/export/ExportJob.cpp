/*
 * Turns one data log into its export files with up to two readings of the log. During the first
 * reading, each ping goes straight to the samples table and the image geometry. It also goes
 * through a PingPositioner to the pings table, the GeoJSON pings and the GPX track, while fixes go
 * to the positioner and the GeoJSON track. The files are gathered in an Outputs set under
 * temporary names and finished after that reading; a second reading then draws the echogram tiles,
 * and the whole set is published last. Each failure returns early with its error, before anything
 * is published.
 */
#include "export/ExportJob.h"

#include <sys/stat.h>

#include <memory>
#include <optional>
#include <utility>

#include "export/LogEvents.h"
#include "export/MarkFeatures.h"
#include "export/OutputFile.h"
#include "export/OutputSet.h"
#include "export/PingCsv.h"
#include "export/PingMarks.h"
#include "export/PingPositioner.h"
#include "export/SpoolFile.h"
#include "export/TrackWriter.h"

namespace {

// The outputs of one input, all under temporary names until published.
struct Outputs : OutputSet {
    // Each pointer stays null when its output is not wanted; the code below tests them to decide
    // what to write and which writers to build.
    OutputFile* pings = nullptr;
    OutputFile* samples = nullptr;
    OutputFile* geojson = nullptr;
    OutputFile* geojsonPings = nullptr;
    OutputFile* gpx = nullptr;
    OutputFile* events = nullptr;

    // An unwanted output registers nothing in the set, so it is neither created nor published.
    OutputFile* Add(bool wanted, const std::string& path)
    {
        return wanted ? &OutputSet::Add(path) : nullptr;
    }
};

// The folder part of an output path ("." for a bare name).
std::string FolderOf(const std::string& path)
{
    // Examples: "out/log.gpx" gives "out", "/log.gpx" gives "/" and "log.gpx" gives ".".
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

// Example: 246 pings with gapPings 2 and sampleCountPings 0 give "246 pings; not exported: 2 cut
// by data gaps".
std::string ConvertedText(const ExportResult& result)
{
    std::string text = std::to_string(result.pings) + " pings";
    const ReadSummary& s = result.summary;
    if (s.gapPings > 0)
        text += "; not exported: " + std::to_string(s.gapPings) + " cut by data gaps";
    if (s.sampleCountPings > 0)
        text += "; " + std::to_string(s.sampleCountPings) +
                " with a sample count their header does not give";
    return text;
}

ExportResult ExportDataLog(const std::string& input, const ExportOptions& options,
                           ExportObserver& observer)
{
    ExportResult result;
    // The output folder is checked only when one is given, and before any output is opened.
    if (!options.outDir.empty()) {
        const std::string problem = OutputFolderProblem(options.outDir);
        if (!problem.empty()) {
            result.error = "output folder " + options.outDir + " " + problem;
            return result;
        }
    }
    ProtectedFiles protect = options.protect;
    // The input joins the protected files, so no output path may replace it.
    protect.merge(ProtectInputs({input}));
    const std::string base = OutputBase(input, options.outDir);
    // Every planned path is checked before any file is created; a clash returns with nothing
    // written.
    result.error = ReplacedFile(OutputPaths(input, options.Choice()), protect);
    if (!result.error.empty()) {
        result.error += " (the same file); nothing written";
        return result;
    }

    Outputs out;
    out.pings = out.Add(options.pingsCsv, base + ".pings.csv");
    out.samples = out.Add(options.samplesCsv, base + ".samples.csv");
    out.geojson = out.Add(options.geojson, base + ".track.geojson");
    // The one GeoJSON option asks for both the track file and the pings file.
    out.geojsonPings = out.Add(options.geojson, base + ".pings.geojson");
    out.gpx = out.Add(options.gpx, base + ".track.gpx");
    // Any problem the set recorded while its files were added ends the export before reading.
    result.error = out.Failure();
    if (!result.error.empty())
        return result;

    // The marks are matched to the pings as they are written; a problem of
    // the events file is told once the input is known to be a data log. An
    // image alone shows no marks: their file is not read for it.
    LogEvents events;
    if (options.pingsCsv || options.geojson || options.gpx)
        events = ReadLogEvents(input);
    PingMarks marks(std::move(events.marks));
    std::optional<SpoolFile> gpxTrackHeld;
    // The GPX spool is opened in the GPX file's own folder, and only when there are marks; if it
    // cannot be opened, the export stops before reading.
    if (out.gpx && !marks.Empty()) {
        gpxTrackHeld.emplace(FolderOf(out.gpx->Path()));
        if (!gpxTrackHeld->Ok()) {
            result.error = "cannot write " + out.gpx->Path() + ": " + gpxTrackHeld->Error();
            return result;
        }
    }

    // The base name under the root folder starts with "/"; dropping that first character leaves
    // the bare name for the tracks.
    const std::string trackName = OutputBase(input, "/").substr(1);
    std::optional<GeoJsonTrack> geojson;
    std::optional<GeoJsonPings> geojsonPings;
    std::optional<GpxTrack> gpx;
    if (out.geojson)
        geojson.emplace(*out.geojson, trackName);
    if (out.geojsonPings)
        geojsonPings.emplace(*out.geojsonPings);
    if (out.gpx)
        gpx.emplace(*out.gpx, trackName, gpxTrackHeld ? &*gpxTrackHeld : nullptr);
    // The CSV headers go into the buffers before the first row.
    if (out.pings)
        out.pings->Buffer() += PingCsvHeader();
    if (out.samples)
        out.samples->Buffer() += SamplesCsvHeader();

    ReaderOptions readerOptions;
    // A value of 1 forces simple altimeter reading, 0 forbids it, and -1 leaves the choice to a
    // look at the file's start.
    readerOptions.simpleAltimeter = options.simpleAltimeter == 1 ||
                                    (options.simpleAltimeter < 0 && LooksLikeSimpleAltimeter(input));
    readerOptions.keepSamples = options.samplesCsv;
    // The progress reports of both readings count out of `passes`, so the image's second reading
    // shows as pass 2 of 2.
    const int passes = options.png ? 2 : 1;
    PngGeometry geometry;

    // The outputs that give a ping its position get it once the fix after
    // it is read; the others take each ping as the reader hands it on.
    PingPositioner positioner([&](const ExportPing& ping) {
        if (out.pings) {
            // The ping's marks are looked up for its row before marks.Ping records the ping
            // itself.
            AppendPingCsvRow(out.pings->Buffer(), ping, marks.Of(ping.params->Ping));
            // Rows are flushed as the buffer grows, so a long log does not build the whole table
            // in memory.
            out.pings->FlushIfLarge();
        }
        marks.Ping(ping);
        if (geojsonPings)
            geojsonPings->Ping(ping);
        if (gpx)
            gpx->Ping(ping);
    });
    ReaderCallbacks callbacks;
    callbacks.ping = [&](const ExportPing& ping) {
        positioner.Ping(ping);
        if (out.samples && ping.kind == PingKind::Echosounder) {
            AppendSamplesCsvRows(out.samples->Buffer(), ping);
            out.samples->FlushIfLarge();
        }
        // Every ping of the first reading widens the geometry, which sizes the image before the
        // second reading draws it.
        geometry.Add(ping);
    };
    callbacks.fix = [&](const GpsFix& fix, const std::optional<RecordTime>& utc) {
        positioner.Fix(fix, utc);
        if (geojson)
            geojson->Fix(fix);
    };
    // Held back until the file is known to be a data log: the line
    // problems of a file that is not one would only bury the one message
    // that matters.
    std::vector<std::pair<int64_t, std::string>> problems;
    callbacks.problem = [&](int64_t offset, const std::string& text) {
        problems.emplace_back(offset, text);
    };
    callbacks.progress = [&](int64_t done, int64_t total) {
        return observer.Progress(input, done, total, 1, passes);
    };

    // The result is checked in a fixed order: not opened, cancelled, read error, empty, not a data
    // log; only then are the held problems told.
    result.summary = ReadDataLog(input, readerOptions, callbacks);
    const ReadSummary& s = result.summary;
    result.pings = s.pings;
    if (!s.opened) {
        result.error = "cannot read: " + s.error;
        return result;
    }
    if (s.cancelled) {
        result.cancelled = true;
        result.error = "cancelled";
        return result;
    }
    if (!s.error.empty()) {
        result.error = s.error;
        return result;
    }
    if (s.bytes == 0) {
        result.error = "empty file";
        return result;
    }
    if (!s.IsDataLog()) {
        result.error = "not a data log: no header block, ping header or valid NMEA sentence found";
        return result;
    }
    // Each held line problem is told with its byte offset, in reading order.
    for (const auto& [offset, text] : problems)
        observer.Problem(input, offset, text);
    if (!events.problem.empty())
        observer.Problem(input, -1, events.problem);

    // The positioner is finished before the GeoJSON and GPX writers it feeds.
    positioner.Finish();
    if (geojson)
        geojson->Finish();
    if (geojsonPings)
        geojsonPings->Finish();
    // The mark points are taken only after every ping has been recorded, for the GPX file and the
    // events file alike.
    const std::vector<MarkPoint> points = marks.Points();
    if (gpx && !gpx->Finish(points)) {
        result.error = "cannot write " + out.gpx->Path() + ": " + gpxTrackHeld->Error();
        return result;
    }
    // The marks' own file when some of them have a place, and also where an
    // earlier export left one: its points would no longer be the log's marks.
    const std::string eventsPath = base + ".events.geojson";
    struct stat earlier {};
    // lstat only tests whether a file already has the events path; a link there counts as an
    // earlier file too.
    const bool replacesEarlier = ::lstat(eventsPath.c_str(), &earlier) == 0;
    // Example: with no placed marks and no earlier file, no events file is written; with no marks
    // but an earlier file, an empty one replaces it.
    out.events = out.Add(options.geojson && (!points.empty() || replacesEarlier), eventsPath);
    if (out.events)
        WriteEventsGeoJson(*out.events, points);
    // The first reading's outputs are completed here, before the image's reading, which may still
    // fail.
    result.error = out.FinishAll();
    if (!result.error.empty())
        return result;

    if (options.png) {
        if (s.pings == 0) {
            // A log without pings gets a problem instead of an image; the other outputs are still
            // published.
            observer.Problem(input, -1, "no pings: no echogram image written");
        } else {
            EchogramTiles tiles(base + ".echogram", options.pngStyle, geometry);
            ReaderCallbacks second;
            second.ping = [&](const ExportPing& ping) { tiles.Ping(ping); };
            second.progress = [&](int64_t done, int64_t total) {
                return observer.Progress(input, done, total, 2, passes);
            };
            // The samples table is already written, so the second reading keeps no samples.
            readerOptions.keepSamples = false;
            const ReadSummary again = ReadDataLog(input, readerOptions, second);
            if (again.cancelled) {
                result.cancelled = true;
                result.error = "cancelled";
                return result;
            }
            if (!again.opened || !again.error.empty()) {
                result.error = "second reading for the image failed: " + again.error;
                return result;
            }
            tiles.Finish();
            // The tiles move into the set, which publishes them with the other outputs at the end.
            for (auto& tile : tiles.TakeFiles())
                out.Take(std::move(tile));
            if (!tiles.Error().empty()) {
                result.error = "cannot write " + tiles.Error();
                return result;
            }
        }
    }

    // The tiles' names are known only now.
    result.error = out.PublishUnlessReplacing(protect);
    if (!result.error.empty())
        return result;
    // The written paths are reported only after every output is in place.
    result.written = out.Paths();
    result.ok = true;
    return result;
}
