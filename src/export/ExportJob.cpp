#include "export/ExportJob.h"

#include <memory>
#include <optional>
#include <utility>

#include <sys/stat.h>

#include "export/OutputFile.h"
#include "export/PingCsv.h"
#include "export/TrackWriter.h"

namespace {

bool IsDirectory(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool EndsWithLog(const std::string& name)
{
    if (name.size() <= 4)
        return false;
    std::string end = name.substr(name.size() - 4);
    for (char& c : end)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return end == ".log";
}

struct Outputs {
    std::unique_ptr<OutputFile> pings;
    std::unique_ptr<OutputFile> samples;
    std::unique_ptr<OutputFile> geojson;
    std::unique_ptr<OutputFile> gpx;

    std::vector<OutputFile*> All() const
    {
        std::vector<OutputFile*> all;
        for (const auto* f : {&pings, &samples, &geojson, &gpx})
            if (*f)
                all.push_back(f->get());
        return all;
    }
};

std::unique_ptr<OutputFile> Open(bool wanted, const std::string& path)
{
    return wanted ? std::make_unique<OutputFile>(path) : nullptr;
}

}  // namespace

std::string OutputBase(const std::string& input, const std::string& outDir)
{
    const size_t slash = input.rfind('/');
    std::string name = slash == std::string::npos ? input : input.substr(slash + 1);
    if (EndsWithLog(name))
        name.resize(name.size() - 4);
    if (!outDir.empty()) {
        std::string dir = outDir;
        if (dir.back() != '/')
            dir += '/';
        return dir + name;
    }
    return (slash == std::string::npos ? std::string() : input.substr(0, slash + 1)) + name;
}

ExportResult ExportDataLog(const std::string& input, const ExportOptions& options,
                           ExportObserver& observer)
{
    ExportResult result;
    if (!options.outDir.empty() && !IsDirectory(options.outDir)) {
        result.error = "output folder " + options.outDir + " does not exist";
        return result;
    }
    const std::string base = OutputBase(input, options.outDir);
    Outputs out;
    out.pings = Open(options.pingsCsv, base + ".pings.csv");
    out.samples = Open(options.samplesCsv, base + ".samples.csv");
    out.geojson = Open(options.geojson, base + ".track.geojson");
    out.gpx = Open(options.gpx, base + ".track.gpx");
    for (OutputFile* f : out.All()) {
        if (!f->IsOpen()) {
            result.error = "cannot write " + f->Path() + ": " + f->Error();
            return result;
        }
    }

    const std::string trackName = OutputBase(input, "/").substr(1);
    std::optional<GeoJsonTrack> geojson;
    std::optional<GpxTrack> gpx;
    if (out.geojson)
        geojson.emplace(*out.geojson, trackName);
    if (out.gpx)
        gpx.emplace(*out.gpx, trackName);
    if (out.pings)
        out.pings->Buffer() += PingCsvHeader();

    ReaderOptions readerOptions;
    readerOptions.simpleAltimeter = options.simpleAltimeter == 1 ||
                                    (options.simpleAltimeter < 0 && LooksLikeSimpleAltimeter(input));
    readerOptions.keepSamples = options.samplesCsv;
    const int passes = options.png ? 2 : 1;
    PngGeometry geometry;

    ReaderCallbacks callbacks;
    callbacks.ping = [&](const ExportPing& ping) {
        if (out.pings) {
            AppendPingCsvRow(out.pings->Buffer(), ping);
            out.pings->FlushIfLarge();
        }
        if (out.samples && ping.kind == PingKind::Echosounder) {
            AppendSamplesCsvRow(out.samples->Buffer(), ping);
            out.samples->FlushIfLarge();
        }
        if (geojson)
            geojson->Ping(ping);
        geometry.Add(ping);
    };
    callbacks.fix = [&](const GpsFix& fix, const std::optional<RecordTime>& utc) {
        if (geojson)
            geojson->Fix(fix);
        if (gpx)
            gpx->Fix(fix, utc);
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
        result.error = "not a data log: no header line, sensor or GPS sentence found";
        return result;
    }
    for (const auto& [offset, text] : problems)
        observer.Problem(input, offset, text);

    if (geojson)
        geojson->Finish();
    if (gpx)
        gpx->Finish();
    for (OutputFile* f : out.All()) {
        if (!f->Commit()) {
            result.error = "cannot write " + f->Path() + ": " + f->Error();
            return result;
        }
        result.written.push_back(f->Path());
    }

    if (options.png) {
        if (s.pings == 0) {
            observer.Problem(input, -1, "no pings: no echogram image written");
        } else {
            EchogramTiles tiles(base + ".echogram", options.pngStyle, geometry);
            ReaderCallbacks second;
            second.ping = [&](const ExportPing& ping) { tiles.Ping(ping); };
            second.progress = [&](int64_t done, int64_t total) {
                return observer.Progress(input, done, total, 2, passes);
            };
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
            result.written.insert(result.written.end(), tiles.Written().begin(),
                                  tiles.Written().end());
            if (!tiles.Error().empty()) {
                result.error = "cannot write " + tiles.Error();
                return result;
            }
        }
    }
    result.ok = true;
    return result;
}
