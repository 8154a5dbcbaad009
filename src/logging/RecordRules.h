#pragma once
// Which received lines the data log stamps: a ping header's "#DeviceID" line
// and an NMEA DPT depth sentence. Lines are byte ranges (not NUL-terminated).

#include <string_view>

// The line contains "#DeviceID".
bool IsPingStartLine(std::string_view line);
// The line contains both "$" and "DPT".
bool IsDepthSentence(std::string_view line);

struct RecordMarks {
    bool pingStart = false;
    bool depthSentence = false;
};

// Both rules at once. Most lines are samples ("123\r\n") holding neither
// "#" nor "$": one short scan passes them without a substring search.
inline RecordMarks MarksOfRecordLine(std::string_view line)
{
    bool hash = false;
    bool dollar = false;
    for (const char c : line) {
        hash |= c == '#';
        dollar |= c == '$';
    }
    RecordMarks marks;
    marks.pingStart = hash && IsPingStartLine(line);
    marks.depthSentence = dollar && IsDepthSentence(line);
    return marks;
}
