#pragma once
// The logs of a survey read into its soundings, one log after the other,
// each placed by its own GPS fixes.

#include <string>
#include <vector>

#include "export/ExportJob.h"
#include "survey/Sounding.h"

struct SurveyReading {
    std::vector<Sounding> soundings;
    SoundingCounts counts;
    bool cancelled = false;
    std::string error;  // "LOG: why", when a log could not be used
};

// `simpleAltimeter`: -1 decides per log from its start, 0 never, 1 always
// (as the exporter's option). Problems of a log go to the observer once the
// log is known to be a data log.
SurveyReading ReadSurveyLogs(const std::vector<std::string>& logs, double draft,
                             int simpleAltimeter, ExportObserver& observer);
