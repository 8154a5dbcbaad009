// The exporter's data log reader with its pings and samples tables and its
// GeoJSON and GPX track writers, over any bytes as the content of a file.
//
// Each input is read twice: once as the file decides (simple altimeter or
// not) keeping the samples, once the other way without them. Checked:
// pings are numbered 1, 2, ... and end inside the file, problems point into
// it, sample counts agree with the samples kept, every ping leaves the
// positioner once and in order with a position on the globe from a fix not
// older than its window, every table row has its number of fields and its
// CR LF, and no output holds "nan" or "inf".

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <sys/mman.h>
#include <unistd.h>

#include "export/LogReader.h"
#include "export/PingCsv.h"
#include "export/PingPositioner.h"
#include "export/TextOutput.h"
#include "export/TrackWriter.h"

namespace {

// Names the line of the invariant that failed, then stops.
void Check(bool condition, int line = __builtin_LINE())
{
    if (!condition) {
        std::fprintf(stderr, "export_reader.cpp:%d: invariant failed\n", line);
        std::abort();
    }
}

// Output text kept in memory and checked as it is flushed.
class CheckedText : public TextOutput {
public:
    void Flush() override
    {
        for (std::string_view bad : {"nan", "inf", "NAN", "INF", "NaN", "Inf"})
            Check(m_Buffer.find(bad) == std::string::npos);
        m_Buffer.clear();
    }
};

size_t Count(std::string_view text, char c)
{
    size_t n = 0;
    for (char x : text)
        n += x == c;
    return n;
}

void CheckRow(const std::string& row, size_t fields)
{
    Check(row.size() >= 2 && row.compare(row.size() - 2, 2, "\r\n") == 0);
    Check(Count(row, ',') + 1 == fields);
    Check(Count(row, '\n') == 1);
    for (std::string_view bad : {"nan", "inf"})
        Check(row.find(bad) == std::string::npos);
}

void ReadOnce(const std::string& path, int64_t size, bool simple, bool keepSamples)
{
    const size_t pingFields = Count(PingCsvHeader(), ',') + 1;
    CheckedText geojsonText;
    CheckedText pointsText;
    CheckedText gpxText;
    GeoJsonTrack geojson(geojsonText, "fuzz");
    GeoJsonPings points(pointsText);
    GpxTrack gpx(gpxText, "fuzz");
    int64_t positioned = 0;
    PingPositioner positioner([&](const ExportPing& ping) {
        Check(ping.sequence == ++positioned);
        if (ping.position) {
            Check(ping.position->latitude >= -90.0 && ping.position->latitude <= 90.0);
            Check(ping.position->longitude >= -180.0 && ping.position->longitude <= 180.0);
            Check(ping.position->fixAge >= 0.0 && ping.position->fixAge <= PingPositioner::kWindow);
        }
        std::string row;
        AppendPingCsvRow(row, ping);
        CheckRow(row, Count(PingCsvHeader(), ',') + 1);
        points.Ping(ping);
        gpx.Ping(ping);
        pointsText.FlushIfLarge();
        gpxText.FlushIfLarge();
    });

    ReaderOptions options;
    options.simpleAltimeter = simple;
    options.keepSamples = keepSamples;
    int64_t pings = 0;
    ReaderCallbacks callbacks;
    callbacks.ping = [&](const ExportPing& ping) {
        Check(ping.sequence == ++pings);
        Check(ping.offset >= 0 && ping.offset < size);
        Check(ping.params != nullptr && ping.row != nullptr);
        Check(ping.sampleCount >= 0 && ping.sampleCount <= kPingHistorySlots);
        Check(ping.receivedSamples >= 0 && ping.receivedSamples <= size);
        if (ping.kind == PingKind::Echosounder && keepSamples)
            Check(ping.sampleCount == std::min<int64_t>(ping.receivedSamples, kPingHistorySlots));
        else
            Check(ping.sampleCount == 0);
        if (ping.kind != PingKind::Echosounder)
            Check(ping.receivedSamples == 0);

        std::string row;
        AppendPingCsvRow(row, ping);
        CheckRow(row, pingFields);
        if (ping.kind == PingKind::Echosounder) {
            std::string samples;
            AppendSamplesCsvRows(samples, ping);
            Check(Count(samples, '\n') == static_cast<size_t>(ping.sampleCount));
            for (size_t start = 0; start < samples.size();) {
                const size_t end = samples.find('\n', start) + 1;
                CheckRow(samples.substr(start, end - start), Count(SamplesCsvHeader(), ',') + 1);
                start = end;
            }
        }
        positioner.Ping(ping);
        Check(positioner.Waiting() <= PingPositioner::kMaxHeld);
    };
    callbacks.fix = [&](const GpsFix& fix, const std::optional<RecordTime>& utc) {
        Check(fix.latitude >= -90.0 && fix.latitude <= 90.0);
        Check(fix.longitude >= -180.0 && fix.longitude <= 180.0);
        geojson.Fix(fix);
        geojsonText.FlushIfLarge();
        positioner.Fix(fix, utc);
    };
    callbacks.problem = [&](int64_t offset, const std::string& text) {
        Check(offset == -1 || (offset >= 0 && offset <= size));
        Check(!text.empty());
    };
    const ReadSummary summary = ReadDataLog(path, options, callbacks);
    Check(summary.opened && summary.error.empty() && !summary.cancelled);
    Check(summary.bytes == size);
    Check(summary.pings == pings);
    Check(summary.lines <= size);
    positioner.Finish();
    Check(positioned == pings && positioner.Waiting() == 0);
    geojson.Finish();
    points.Finish();
    gpx.Finish();
    geojsonText.Flush();
    pointsText.Flush();
    gpxText.Flush();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The reader takes a path: the input becomes a file in memory.
    static const int fd = ::memfd_create("export_reader", MFD_CLOEXEC);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    Check(fd >= 0);
    Check(::ftruncate(fd, 0) == 0);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
        Check(n > 0);
        done += static_cast<size_t>(n);
    }
    const int64_t length = static_cast<int64_t>(size);
    const bool simple = LooksLikeSimpleAltimeter(path);
    ReadOnce(path, length, simple, true);
    ReadOnce(path, length, !simple, false);
    return 0;
}
