#pragma once
// Whether a file is a data log of the program. Lines of any file may happen
// to parse as something (a digit at the start of a line is a simple
// altimeter reading), so only positive evidence counts:
//
//   - the header block the program writes at the top of a log: a rule line
//     of dashes, the program line, another rule line;
//   - a ping header line: "##DataStart", "##DataEnd", a "#DeviceID",
//     "#Ping", "#NSamples" or "#Range,m" line with a number, or a
//     "#TimeLocal"/"#TimeUTC" line with a valid time stamp;
//   - a well-formed NMEA sentence with a valid checksum.
//
// Each of them must fill its whole line (line end aside) with printable
// text, which random bytes practically never do.

#include <cstdint>
#include <string_view>

class LogEvidence {
public:
    // One line of the file, terminator included; `number` counts from 1.
    void Line(std::string_view line, int64_t number);
    bool Found() const { return m_Found; }

private:
    bool m_Found = false;
    bool m_FirstRule = false;  // line 1 was a rule line
};

// The rules one by one, for the tests.
bool IsRuleLine(std::string_view line);
bool IsPingHeaderLine(std::string_view line);
bool IsWellFormedNmeaLine(std::string_view line);
