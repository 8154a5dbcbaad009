#pragma once
// The soundings table of a survey: one row per sounding, rejected ones
// included and marked, so the grid can be traced back to the pings.

#include <string>
#include <vector>

#include "survey/Sounding.h"

std::string SoundingsCsvHeader();

// One row: time (UTC), latitude, longitude, easting, northing, depth, the
// log's name as given, ping number, 1 when the spike filter rejected it,
// then how the depth came about: the recorded altitude, the sound-speed
// factor, the draft, the water level (empty when not reduced) and the fix
// age in seconds.
void AppendSoundingRow(std::string& out, const Sounding& s, const std::string& logName,
                       double draft);
