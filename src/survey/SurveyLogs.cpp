#include "survey/SurveyLogs.h"

#include <cmath>
#include <optional>
#include <utility>

#include "export/LogReader.h"
#include "export/PingPositioner.h"
#include "survey/SurveyTime.h"

namespace {

bool SameStamp(const RecordTime& a, const RecordTime& b)
{
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second && a.hundredths == b.hundredths;
}

}  // namespace

SurveyReading ReadSurveyLogs(const std::vector<std::string>& logs, double draft,
                             int simpleAltimeter, ExportObserver& observer)
{
    SurveyReading reading;
    for (size_t index = 0; index < logs.size(); ++index) {
        const std::string& input = logs[index];
        std::vector<PingDepth> pings;
        std::vector<TimedFix> fixes;
        std::vector<std::pair<int64_t, std::string>> problems;
        std::optional<RecordTime> lastStamp;

        ReaderOptions options;
        options.simpleAltimeter =
            simpleAltimeter == 1 || (simpleAltimeter < 0 && LooksLikeSimpleAltimeter(input));
        options.keepSamples = false;
        ReaderCallbacks callbacks;
        callbacks.ping = [&](const ExportPing& ping) {
            const double altitude = static_cast<double>(ping.params->Altitude_mm) / 1000.0;
            PingDepth p;
            // The recorder stamps a ping's header; a ping without one (an
            // altimeter's line) carries the stamp of an earlier ping, which is
            // not its time.
            const bool ownStamp =
                ping.utc && !(lastStamp && SameStamp(*lastStamp, *ping.utc));
            p.t = ownStamp ? SecondsSinceEpoch(*ping.utc) : NAN;
            if (ping.utc)
                lastStamp = ping.utc;
            p.depth = ValidAltitude(altitude) ? altitude + draft : NAN;
            p.ping = ping.params->Ping;
            pings.push_back(p);
        };
        callbacks.fix = [&](const GpsFix& fix, const std::optional<RecordTime>& utc) {
            if (const std::optional<double> t = FixTime(fix, utc))
                fixes.push_back(TimedFix{*t, fix.latitude, fix.longitude});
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
        AppendLogSoundings(pings, std::move(fixes), static_cast<int32_t>(index),
                           reading.soundings, reading.counts);
    }
    return reading;
}
