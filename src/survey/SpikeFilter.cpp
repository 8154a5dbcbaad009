#include "survey/SpikeFilter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr size_t kSide = 4;           // neighbours on each side
constexpr double kMinimumStep = 0.5;  // metres
constexpr double kRelativeStep = 0.05;

}  // namespace

std::vector<bool> FindSpikes(const std::vector<double>& depths, size_t first, size_t last)
{
    last = std::min(last, depths.size());
    std::vector<bool> spikes(last > first ? last - first : 0, false);
    std::vector<double> around;
    around.reserve(2 * kSide);
    for (size_t i = first; i < last; ++i) {
        around.clear();
        const size_t from = i - first >= kSide ? i - kSide : first;
        const size_t to = std::min(last, i + kSide + 1);
        for (size_t j = from; j < to; ++j)
            if (j != i)
                around.push_back(depths[j]);
        const size_t n = around.size();
        if (n == 0)
            continue;
        std::sort(around.begin(), around.end());
        const double median =
            n % 2 == 1 ? around[n / 2] : (around[n / 2 - 1] + around[n / 2]) / 2.0;
        const double limit = std::max(kMinimumStep, kRelativeStep * std::fabs(median));
        spikes[i - first] = std::fabs(depths[i] - median) > limit;
    }
    return spikes;
}

std::vector<bool> FindSpikes(const std::vector<double>& depths)
{
    return FindSpikes(depths, 0, depths.size());
}
