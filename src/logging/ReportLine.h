#pragma once
// The report log's one line per ping.

#include <cstdint>
#include <string>

struct ReportValues {
    int32_t ping = 0;
    int32_t tvgMode = 0;
    float tvgSlope = 0.0f;
    float tvgGain = 0.0f;
    float altitudeMm = 0.0f;
    int32_t echoMaxAmplitude = 0;
};

// "Ping    7) TVG: 2[ 1.5] Gain:  20.0  Alt: 12000.0 MaxAmpl:   57 %" and a
// bare LF.
std::string FormatReportLine(const ReportValues& v);

// The note of a jump in the played file: "Jump to byte 348417 of 696835" and
// a bare LF, between the lines of the pings before and after it.
std::string FormatReportJumpLine(int64_t at, int64_t length);
