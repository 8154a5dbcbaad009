/*
 * Gives each ping that shares the stamp of the ping before it a time of its own. UsualInterval
 * measures the median step between pings that have their own finite times. SpreadSharedStamps then
 * walks the log in runs of one stamped ping followed by its shared pings.
 */
#include "survey/SharedStamps.h"

#include <algorithm>
#include <cmath>

namespace {

// The median step between successive pings of their own times; NaN when
// there are none.
double UsualInterval(const std::vector<StampedPing>& pings)
{
    std::vector<double> steps;
    double last = NAN;
    for (const StampedPing& p : pings) {
        if (p.shared || !std::isfinite(p.t))
            continue;
        // Only rising times add a step, but a repeated or backward stamp still becomes the
        // reference for the next one.
        if (std::isfinite(last) && p.t > last)
            steps.push_back(p.t - last);
        last = p.t;
    }
    if (steps.empty())
        return NAN;
    const auto middle = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2);
    std::nth_element(steps.begin(), middle, steps.end());
    return *middle;
}

}  // namespace

void SpreadSharedStamps(std::vector<StampedPing>& pings)
{
    const double usual = UsualInterval(pings);
    size_t i = 0;
    while (i < pings.size()) {
        // A run: a ping with a time, and the shared pings right after it.
        size_t end = i + 1;
        while (end < pings.size() && pings[end].shared)
            ++end;
        const size_t count = end - i;
        if (count > 1) {
            const double start = pings[i].t;
            const double next = end < pings.size() ? pings[end].t : NAN;
            // Example: a stamp of 10.0 with three shared pings after it (count 4) and the next
            // ping at 12.0 gives step 0.5, so 10.5, 11.0 and 11.5; a usual interval of 0.2 cuts
            // this to 10.2, 10.4 and 10.6.
            double step = std::isfinite(next) && next > start
                              ? (next - start) / static_cast<double>(count)
                              : usual;
            if (std::isfinite(usual))
                step = std::min(step, usual);
            for (size_t k = 1; k < count; ++k)
                pings[i + k].t = std::isfinite(start) && std::isfinite(step) && step > 0
                                     ? start + step * static_cast<double>(k)
                                     : NAN;
        }
        i = end;
    }
}
