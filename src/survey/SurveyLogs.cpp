#include "survey/SurveyLogs.h"

#include <cmath>
#include <optional>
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

}  // namespace

SurveyReading ReadSurveyLogs(const std::vector<std::string>& logs,
                             const DepthCorrections& corrections, int simpleAltimeter,
                             ExportObserver& observer)
{
    SurveyReading reading;
    // Each log's soundings on their own, joined at the end into one vector of
    // the right size: growing one vector over all logs would copy it at
    // every doubling and hold both copies at once.
    std::vector<std::vector<Sounding>> ofLog(logs.size());
    for (size_t index = 0; index < logs.size(); ++index) {
        const std::string& input = logs[index];
        std::vector<struct PingDepth> pings;
        std::vector<TimedFix> fixes;
        std::vector<std::pair<int64_t, std::string>> problems;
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
        callbacks.progress = [&](int64_t done, int64_t total) {
            return observer.Progress(input, done, total, 1, 1);
        };

        const ReadSummary s = ReadDataLog(input, options, callbacks);
        std::string why;
        if (!s.opened)
            why = "cannot read: " + s.error;
        else if (s.cancelled)
            reading.cancelled = true, why = "cancelled";
        else if (!s.error.empty())
            why = s.error;
        else if (s.bytes == 0)
            why = "empty file";
        else if (!s.IsDataLog())
            why = "not a data log: no header block, ping header or valid NMEA sentence found";
        if (!why.empty()) {
            reading.error = input + ": " + why;
            return reading;
        }
        for (const auto& [offset, text] : problems)
            observer.Problem(input, offset, text);
        std::vector<StampedPing> times;
        times.reserve(pings.size());
        for (const struct PingDepth& p : pings)
            times.push_back(StampedPing{p.t, p.sharedStamp});
        SpreadSharedStamps(times);
        for (size_t i = 0; i < pings.size(); ++i)
            pings[i].t = times[i].t;
        std::vector<Sounding>& soundings = ofLog[index];
        AppendLogSoundings(pings, std::move(fixes), static_cast<int32_t>(index), soundings,
                           reading.counts);
        if (corrections.tide) {
            for (Sounding& s : soundings) {
                if (const std::optional<double> level = corrections.tide->LevelAt(s.t)) {
                    s.waterLevel = *level;
                    s.depth -= *level;
                    ++reading.counts.reduced;
                } else {
                    s.outsideTide = true;
                    ++reading.counts.outsideTide;
                }
            }
        }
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
