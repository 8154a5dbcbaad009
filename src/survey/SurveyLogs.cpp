#include "survey/SurveyLogs.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <new>
#include <optional>
#include <thread>
#include <utility>

#include "export/LogReader.h"
#include "export/PingPositioner.h"
#include "export/TrackWriter.h"
#include "survey/SharedStamps.h"
#include "survey/TideTable.h"
#include "survey/SurveyTime.h"

namespace {

bool SameStamp(const RecordTime& a, const RecordTime& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second && a.hundredths == b.hundredths;
}

// Logs read at once.
constexpr size_t kReadingThreads = 2;

struct LogReading {
    std::vector<Sounding> soundings;
    SoundingCounts counts;
    std::vector<std::pair<int64_t, std::string>> problems;
    bool cancelled = false;
    std::string error;  // "LOG: why"
};

// One log read on its own: its soundings, counts and problems, or why it
// could not be used. `progress` gets the bytes done; false cancels.
LogReading ReadOneLog(const std::string& input, int32_t index, const DepthCorrections& corrections,
                      int simpleAltimeter, const std::function<bool(int64_t, int64_t)>& progress)
{
    LogReading result;
    std::vector<struct PingDepth> pings;
    std::vector<TimedFix> fixes;
    std::vector<std::pair<int64_t, std::string>>& problems = result.problems;
    std::optional<RecordTime> lastStamp;

    ReaderOptions options;
    options.simpleAltimeter =
        simpleAltimeter == 1 || (simpleAltimeter < 0 && LooksLikeSimpleAltimeter(input));
    options.keepSamples = false;
    ReaderCallbacks callbacks;
    callbacks.ping = [&](const ExportPing& ping) {
        // The pings table's rule of a depth: no bottom found, one inside
        // the dead zone or beyond the ping's range gives no sounding.
        const double altitude = PingDepth(ping);
        struct PingDepth p;
        // The recorder stamps a ping's header; a ping without one (an
        // altimeter's line) carries the stamp of an earlier ping, which is
        // not its time. A stamped ping may repeat the stamp before it when
        // pings arrived together: its time comes from its run.
        const bool repeated = ping.utc && lastStamp && SameStamp(*lastStamp, *ping.utc);
        p.sharedStamp = repeated && ping.stamped;
        p.t = ping.utc && (!repeated || p.sharedStamp) ? SecondsSinceEpoch(*ping.utc) : NAN;
        if (ping.utc)
            lastStamp = ping.utc;
        p.altitude = altitude;
        p.speedFactor = SpeedFactor(corrections.soundSpeed, ping.params->SoundSpeed);
        p.depth = ValidAltitude(altitude)
                      ? DepthBelowSurface(altitude, p.speedFactor, corrections.draft)
                      : NAN;
        p.ping = ping.params->Ping;
        pings.push_back(p);
    };
    callbacks.fix = [&](const GpsFix& fix, const std::optional<RecordTime>& utc) {
        // A receiver's latency or clock offset moves its fixes in time.
        if (const std::optional<double> t = FixTime(fix, utc))
            fixes.push_back(TimedFix{*t + corrections.gpsOffset, fix.latitude, fix.longitude});
    };
    callbacks.problem = [&](int64_t offset, const std::string& text) {
        problems.emplace_back(offset, text);
    };
    callbacks.progress = [&](int64_t done, int64_t total) { return progress(done, total); };

    const ReadSummary s = ReadDataLog(input, options, callbacks);
    std::string why;
    if (!s.opened)
        why = std::string("cannot read: ").append(s.error);
    else if (s.cancelled)
        result.cancelled = true, why = "cancelled";
    else if (!s.error.empty())
        why = s.error;
    else if (s.bytes == 0)
        why = "empty file";
    else if (!s.IsDataLog())
        why = "not a data log: no header block, ping header or valid NMEA sentence found";
    if (!why.empty()) {
        result.error = input + ": " + why;
        return result;
    }
    std::vector<StampedPing> times;
    times.reserve(pings.size());
    for (const struct PingDepth& p : pings)
        times.push_back(StampedPing{p.t, p.sharedStamp});
    SpreadSharedStamps(times);
    for (size_t i = 0; i < pings.size(); ++i)
        pings[i].t = times[i].t;
    std::vector<Sounding>& soundings = result.soundings;
    AppendLogSoundings(pings, std::move(fixes), index, soundings, result.counts);
    if (corrections.tide) {
        for (Sounding& s : soundings) {
            if (const std::optional<double> level = corrections.tide->LevelAt(s.t)) {
                s.waterLevel = *level;
                s.depth -= *level;
                ++result.counts.reduced;
            } else {
                s.outsideTide = true;
                ++result.counts.outsideTide;
            }
        }
    }
    return result;
}

void Add(SoundingCounts& to, const SoundingCounts& from)
{
    to.pings += from.pings;
    to.noDepth += from.noDepth;
    to.noPosition += from.noPosition;
    to.noTime += from.noTime;
    to.soundings += from.soundings;
    to.spikes += from.spikes;
    to.reduced += from.reduced;
    to.outsideTide += from.outsideTide;
}

}  // namespace

SurveyReading ReadSurveyLogs(const std::vector<std::string>& logs,
                             const DepthCorrections& corrections, int simpleAltimeter,
                             ExportObserver& observer)
{
    SurveyReading reading;
    // The logs are read two at a time, each on a thread of its own (parsing
    // their text is most of a survey's time), and taken in their order: the
    // observer hears only from this thread, with each log's problems once
    // the logs before it are taken, as when they are read one by one.
    const size_t workers = std::min<size_t>(logs.size(), kReadingThreads);
    std::vector<LogReading> results(logs.size());
    std::vector<std::atomic<int64_t>> done(logs.size()), sizes(logs.size());
    std::vector<std::atomic<bool>> finished(logs.size());
    std::atomic<size_t> next{0};
    std::atomic<bool> cancel{false};
    const auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < logs.size();) {
            if (cancel.load()) {
                results[i].cancelled = true;
                results[i].error = logs[i] + ": cancelled";
            } else {
                try {
                    results[i] = ReadOneLog(logs[i], static_cast<int32_t>(i), corrections,
                                            simpleAltimeter, [&, i](int64_t d, int64_t total) {
                                                done[i].store(d);
                                                sizes[i].store(total);
                                                return !cancel.load();
                                            });
                } catch (const std::bad_alloc&) {
                    results[i] = LogReading();
                    results[i].error = logs[i] + ": not enough memory to read it";
                    cancel.store(true);
                }
            }
            finished[i].store(true);
        }
    };
    std::vector<std::thread> threads;
    for (size_t t = 0; t < workers; ++t)
        threads.emplace_back(work);
    // Progress of the first log not yet taken, until every log is read;
    // each log is shown at least once (read one by one, the observer could
    // cancel every log after its first piece).
    bool shown = false;
    for (size_t taken = 0; taken < logs.size();) {
        const bool ended = finished[taken].load();
        if (ended && shown) {
            ++taken;
            shown = false;
            continue;
        }
        if (ended || sizes[taken].load() > 0) {
            shown = true;
            // A log's result is this thread's to read once it has ended.
            if (!cancel.load() && (!ended || results[taken].error.empty()) &&
                !observer.Progress(logs[taken], done[taken].load(), sizes[taken].load(), 1, 1)) {
                cancel.store(true);
                if (ended) {
                    results[taken].cancelled = true;
                    results[taken].error = logs[taken] + ": cancelled";
                }
            }
        }
        if (!ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (std::thread& thread : threads)
        thread.join();

    std::vector<std::vector<Sounding>> ofLog(logs.size());
    for (size_t index = 0; index < logs.size(); ++index) {
        LogReading& r = results[index];
        if (!r.error.empty()) {
            reading.cancelled = r.cancelled;
            reading.error = r.error;
            return reading;
        }
        for (const auto& [offset, text] : r.problems)
            observer.Problem(logs[index], offset, text);
        Add(reading.counts, r.counts);
        ofLog[index] = std::move(r.soundings);
    }
    size_t total = 0;
    for (const std::vector<Sounding>& soundings : ofLog)
        total += soundings.size();
    reading.soundings.reserve(total);
    for (std::vector<Sounding>& soundings : ofLog) {
        reading.soundings.insert(reading.soundings.end(), soundings.begin(), soundings.end());
        std::vector<Sounding>().swap(soundings);
    }
    return reading;
}
