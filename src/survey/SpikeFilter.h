#pragma once
// The spike filter of a survey: a sounding far from the soundings around it
// along the track (a fish, a bubble cloud, a false bottom) is rejected, so it
// never reaches the grid or the contours.

#include <cstddef>
#include <vector>

// Pings on each side of a depth that its median is taken over.
inline constexpr std::size_t kSpikeSide = 12;

// For each depth of one track, in the order sailed, whether it is a spike:
// it differs by more than max(0.5 m, 5 % of that median) from the median of
// the window of kSpikeSide depths on each side of it and itself (cut at the
// ends of the track). A burst of up to kSpikeSide false depths is then
// outnumbered in every window that holds it, so it is rejected while the
// good depths beside it are kept. Within kSpikeSide pings of a track's end
// the window is shorter, and a burst there is outnumbered only while it is
// shorter than the good depths between it and the end.
std::vector<bool> FindSpikes(const std::vector<double>& depths);

// The same on depths[first, last): the result holds last - first flags.
std::vector<bool> FindSpikes(const std::vector<double>& depths, std::size_t first, std::size_t last);
