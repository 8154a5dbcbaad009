#include "survey/SpikeFilter.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double kMinimumStep = 0.5;  // metres
constexpr double kRelativeStep = 0.05;

// The median of `values` (reordered).
double Median(std::vector<double>& values)
{
    const size_t n = values.size();
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(n / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (n % 2 == 1)
        return *middle;
    const double upper = *middle;
    const double lower = *std::max_element(values.begin(), middle);
    return (lower + upper) / 2.0;
}

// Whether `depth` is farther from `median` than the filter allows.
bool Beyond(double depth, double median)
{
    return std::fabs(depth - median) > std::max(kMinimumStep, kRelativeStep * std::fabs(median));
}

// The window of depth i: kSpikeSide on each side, cut at the track's ends
// (a window moved inward there would hold a slope's far depths).
std::pair<size_t, size_t> Window(size_t i, size_t first, size_t last)
{
    return {i - first >= kSpikeSide ? i - kSpikeSide : first, std::min(last, i + kSpikeSide + 1)};
}

}  // namespace

std::vector<bool> FindSpikes(const std::vector<double>& depths, size_t first, size_t last)
{
    last = std::min(last, depths.size());
    const size_t n = last > first ? last - first : 0;
    std::vector<bool> spikes(n, false);
    std::vector<double> around;
    around.reserve(2 * kSpikeSide + 1);
    for (size_t i = first; i < last; ++i) {
        const auto [start, end] = Window(i, first, last);
        around.assign(depths.begin() + static_cast<std::ptrdiff_t>(start),
                      depths.begin() + static_cast<std::ptrdiff_t>(end));
        spikes[i - first] = Beyond(depths[i], Median(around));
    }
    // A good depth beside a burst sees the burst fill half its window, and
    // on a slope the median then lies at the end of the good depths: each
    // depth found is tried again against the depths of its window not found.
    const std::vector<bool> found = spikes;
    for (size_t i = first; i < last; ++i) {
        if (!found[i - first])
            continue;
        const auto [start, end] = Window(i, first, last);
        around.clear();
        for (size_t j = start; j < end; ++j)
            if (!found[j - first])
                around.push_back(depths[j]);
        if (!around.empty())
            spikes[i - first] = Beyond(depths[i], Median(around));
    }
    return spikes;
}

std::vector<bool> FindSpikes(const std::vector<double>& depths)
{
    return FindSpikes(depths, 0, depths.size());
}
