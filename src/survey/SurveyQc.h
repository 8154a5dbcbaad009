#pragma once
// The quality report of a survey: where lines cross, the depths of one log
// against another's (or of a log's own lines of another heading) tell how
// well the survey agrees with itself. A crossing is a pair of accepted
// soundings closer than a radius (half a cell) from different logs, or from
// one log at least 30 s apart on headings more than 45° apart. A log is
// flagged when the median of its crossing differences against the other
// logs is larger than half the order's TVU at the log's median depth.

#include <cstdint>
#include <string>
#include <vector>

#include "survey/Sounding.h"
#include "survey/SurveyOrder.h"

struct QcLog {
    std::string log;  // the file name as given
    int64_t soundings = 0;
    int64_t crossings = 0;       // with other logs
    double medianOffset = NAN;   // metres, this log's depth minus the other's; NaN: no crossing
    bool flagged = false;
};

struct QcReport {
    std::string order;
    int64_t soundings = 0;  // accepted ones, as gridded
    int64_t reduced = 0;    // reduced by a tide
    double coverageFraction = NAN;  // filled cells holding a sounding, of all filled cells
    int64_t crossings = 0;
    double meanDifference = NAN, sdDifference = NAN, p95Absolute = NAN, maxAbsolute = NAN;
    double withinTvuFraction = NAN;  // differences within the TVU at their depth
    std::vector<QcLog> logs;
};

// `soundings` with eastings and northings set, in each log's ping order;
// rejected ones and those outside a tide table are passed over.
QcReport SurveyQuality(const std::vector<Sounding>& soundings, const std::vector<std::string>& logs,
                       double radius, const SurveyOrder& order);

// NAME.qc.json and NAME.qc.txt.
std::string QcJson(const QcReport& report);
std::string QcText(const QcReport& report);
