#pragma once
// The survey lines of a survey's soundings: each log's track cut where the
// boat turns, so the spacing between neighbouring lines can be measured.

#include <cstdint>
#include <vector>

#include "survey/Sounding.h"

// Turns larger than this (degrees) end a line.
constexpr double kLineTurnDegrees = 45.0;
// The track's heading is taken over this many metres, so position noise
// does not read as turning.
constexpr double kLineHeadingMetres = 5.0;

// A line number for each sounding (eastings and northings set, each log's
// soundings together in their order): a new line begins with each log and
// where the heading over the next few metres has turned more than
// kLineTurnDegrees from the heading the line began with.
std::vector<int32_t> SurveyLineNumbers(const std::vector<Sounding>& soundings);
