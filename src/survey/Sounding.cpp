/*
 * Turns one log's pings into soundings. Pings without a finite depth are counted and dropped. The
 * spike filter flags the rest in log order, and each of these pings is placed by
 * SoundingPositionAt between the fixes found by binary search. Pings with no position are counted
 * and not kept. The counts add up across calls.
 */
#include "survey/Sounding.h"

#include <algorithm>
#include <cmath>

#include "survey/FixGap.h"
#include "survey/SpikeFilter.h"

bool ValidAltitude(double metres)
{
    return std::isfinite(metres) && metres > 0.0;
}

void AppendLogSoundings(const std::vector<PingDepth>& pings, std::vector<TimedFix> fixes,
                        int32_t log, std::vector<Sounding>& out, SoundingCounts& counts)
{
    // Stable sort by time so upper_bound below can search. The fixes arrive by value, so the
    // caller's list keeps its order.
    std::stable_sort(fixes.begin(), fixes.end(),
                     [](const TimedFix& a, const TimedFix& b) { return a.t < b.t; });
    std::vector<double> depths;
    std::vector<const PingDepth*> withDepth;
    counts.pings += static_cast<int64_t>(pings.size());
    for (const PingDepth& p : pings) {
        if (!std::isfinite(p.depth)) {
            ++counts.noDepth;
            continue;
        }
        depths.push_back(p.depth);
        withDepth.push_back(&p);
    }
    // spikes is indexed like depths and withDepth. Filtering before positioning lets a ping
    // without a position still take part in its neighbours' windows.
    const std::vector<bool> spikes = FindSpikes(depths);
    for (size_t i = 0; i < withDepth.size(); ++i) {
        const PingDepth& p = *withDepth[i];
        std::optional<PingPosition> position;
        if (std::isfinite(p.t)) {
            // The newest fix at or before t and the oldest after it.
            const auto after = std::upper_bound(
                fixes.begin(), fixes.end(), p.t,
                [](double t, const TimedFix& f) { return t < f.t; });
            const TimedFix* next = after != fixes.end() ? &*after : nullptr;
            // At the ends of the list one neighbour is null, and SoundingPositionAt decides what a
            // single fix gives.
            const TimedFix* previous = after != fixes.begin() ? &*(after - 1) : nullptr;
            position = SoundingPositionAt(previous, next, p.t);
        }
        if (!position) {
            ++counts.noPosition;
            counts.noTime += !std::isfinite(p.t);
            continue;
        }
        Sounding s;
        s.t = p.t;
        s.latitude = position->latitude;
        s.longitude = position->longitude;
        s.depth = p.depth;
        s.log = log;
        s.ping = p.ping;
        s.rejected = spikes[i];
        s.altitude = p.altitude;
        s.speedFactor = p.speedFactor;
        s.fixAge = position->fixAge;
        ++counts.soundings;
        if (s.rejected)
            ++counts.spikes;
        out.push_back(s);
    }
}
