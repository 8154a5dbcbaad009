#pragma once
// The spike filter of a survey: a sounding far from the soundings around it
// along the track (a fish, a bubble cloud, a false bottom) is rejected, so it
// never reaches the grid or the contours.

#include <cstddef>
#include <vector>

// For each depth of one track, in the order sailed, whether it is a spike:
// it differs from the median of its neighbours (up to four before and four
// after it on the same track) by more than max(0.5 m, 5 % of that median).
// A depth without neighbours is kept.
std::vector<bool> FindSpikes(const std::vector<double>& depths);

// The same on depths[first, last): the result holds last - first flags.
std::vector<bool> FindSpikes(const std::vector<double>& depths, std::size_t first, std::size_t last);
