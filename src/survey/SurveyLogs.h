#pragma once
// The logs of a survey read into its soundings, each placed by its own GPS
// fixes: two logs at a time on threads of their own, taken in their order.

#include <string>
#include <vector>

#include "export/ExportJob.h"
#include "survey/DepthReduction.h"
#include "survey/Sounding.h"

struct SurveyReading {
    std::vector<Sounding> soundings;
    SoundingCounts counts;
    bool cancelled = false;
    std::string error;  // "LOG: why", when a log could not be used
};

// Each sounding's depth follows DepthReduction.h: with a tide table, a
// sounding beyond its span keeps the depth below the surface and is marked
// outsideTide. `simpleAltimeter`: -1 decides per log from its start, 0 never, 1 always
// (as the exporter's option). Problems of a log go to the observer once the
// log is known to be a data log.
SurveyReading ReadSurveyLogs(const std::vector<std::string>& logs,
                             const DepthCorrections& corrections, int simpleAltimeter,
                             ExportObserver& observer);
