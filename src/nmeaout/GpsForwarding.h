#pragma once
// Which GPS sentences go out on the NMEA output. A plotter takes what it
// receives as truth, so only whole sentences are forwarded: one "$" (or one
// "!" for AIS), printable ASCII, a valid "*hh" checksum, and for the position
// sentences (GGA, RMC, GLL) a time, latitude and longitude in range. What is
// dropped is counted and reported on the console at most once a minute.

#include <cstdint>
#include <string>
#include <string_view>

enum class GpsForwardFault {
    None,
    NotOneSentence,  // no sentence, two spliced into one line, or control bytes
    BadChecksum,     // "*hh" missing or not matching
    OutOfRange,      // a position, time or date field that cannot be true
};

// The fault of `line` (its CR LF ignored), None when it may be forwarded.
GpsForwardFault GpsSentenceFault(std::string_view line);

// A GPS line as forwarded: the sentence without its line terminator, then
// CR LF. Empty when the line may not be forwarded.
std::string ForwardableSentence(std::string_view line);

class GpsForwardCount {
public:
    static constexpr int64_t kReportIntervalMs = 60000;

    // Counts a dropped sentence at `nowMs` (a steady clock).
    void Dropped(GpsForwardFault fault, int64_t nowMs);
    // The console line for the sentences dropped since the last report, at
    // most once per kReportIntervalMs; empty when nothing is due.
    std::string TakeReport(int64_t nowMs);

private:
    int64_t m_SpellStartMs = -1;  // the first drop not yet reported
    int64_t m_Spliced = 0;
    int64_t m_Checksum = 0;
    int64_t m_Range = 0;
};
