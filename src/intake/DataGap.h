#pragma once
// A gap in the instrument's stream: where the pings start again after it,
// and the bytes lost until its record ("#DataGap N bytes discarded", written
// and read by the rules of platform/DataGapRecord.h).

#include <cstdint>
#include <string_view>

#include "intake/PingStream.h"
#include "platform/DataGapRecord.h"

// After a gap, the echosounder lines up to the next ping start belong to a
// ping whose start (its first lines, perhaps its whole header) went into the
// gap: they are passed over, so no ping is made of a header's remains and
// values left from the ping before. A ping starts at its "#Device" line; in
// a stream where none has been seen, the wait also ends after the next
// "##DataEnd" line, whichever comes first. NMEA sentences ("$...") are never
// passed over.
class GapResume {
public:
    // The stream's pings begin with a "#Device" line (one was seen).
    void NotePingStartLine() { m_PingStartLines = true; }
    // A gap: wait for the next ping start.
    void Start() { m_Awaiting = true; }
    bool Awaiting() const { return m_Awaiting; }
    // True when the line is part of the cut ping; a ping start ends the wait
    // (a "##DataEnd" line ends it, but is passed over).
    bool Skip(std::string_view line);
    // Skip for a line the output mode routes to the echosounder stream; the
    // route is only looked up while a gap waits.
    bool PassesOver(std::string_view line, int32_t outputMode, int32_t dbtSeen)
    {
        return m_Awaiting && RouteLine(line, outputMode, dbtSeen) == LineRoute::Echosounder &&
               Skip(line);
    }

private:
    bool m_Awaiting = false;
    bool m_PingStartLines = false;
};

// A gap in the instrument's stream from the discard to its record: the bytes
// lost so far and whether the line after it is still to come; and where the
// pings start again.
class StreamGap {
public:
    // Bytes lost (the partial line before them included). `lineCut`: they
    // did not end with a LF, so the next line lost its start and is dropped
    // with them. True when the record is due at once.
    bool Note(int64_t bytes, bool lineCut)
    {
        m_GapBytes += bytes > 0 ? bytes : 0;
        m_GapPending = 1;
        return !lineCut;
    }
    // A gap whose record is still to be written.
    bool Pending() const { return m_GapPending != 0; }
    // The line after a cut gap joins it.
    void AddDroppedLine(int32_t length) { m_GapBytes += length > 0 ? length : 0; }
    // The bytes for the record; the gap is closed.
    int64_t Close()
    {
        const int64_t bytes = m_GapBytes;
        m_GapPending = 0;
        m_GapBytes = 0;
        return bytes;
    }
    GapResume& Resume() { return m_Resume; }

private:
    int32_t m_GapPending = 0;
    int64_t m_GapBytes = 0;
    GapResume m_Resume;
};
