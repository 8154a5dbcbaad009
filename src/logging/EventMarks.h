#pragma once
// Event marks: numbered moments the operator marks (F2) while watching the
// echogram, kept beside the data log in "<log name>.events.csv" so the data
// log's own bytes stay as they are. The file is written whole after each
// change (a new mark, a note typed after it) under a temporary name and
// renamed over the old one, so it is never half written. Qt-free.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct EventMark {
    int number = 0;
    std::string localTime;  // "2026-12-13 19:27:24"
    std::string utcTime;    // the same in UTC, empty when unknown
    int32_t ping = 0;       // the instrument's ping number
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<double> altitudeM;  // nothing when the ping had no bottom
    std::string text;
};

// The header line and one line per mark, CR LF; the text quoted as CSV wants.
std::string EventsCsv(const std::vector<EventMark>& marks);
// The marks of a file written by EventsCsv; lines that are no mark are passed over.
std::vector<EventMark> ParseEventsCsv(const std::string& text);

// The same read strictly, for a file other programs take their marks from:
// the header line first, then nothing but marks (blank lines aside) whose
// fields all read whole, times as EventsCsv writes them, positions in range
// and given as a pair. The first line that is not so is named in `problem`
// ("line 4: the ping number "x" is not a whole number"), and then no marks
// are given. An empty text has no marks and no problem.
struct EventsCsvCheck {
    std::vector<EventMark> marks;
    std::string problem;
};
EventsCsvCheck ParseEventsCsvStrictly(const std::string& text);
// "<folder>/<name>.events.csv" for the data log "<folder>/<name>.log".
std::string EventsPathFor(const std::string& logPath);

// The marks of one data log and their file.
class EventMarkLog {
public:
    // Starts a new list for the data log at `logPath` (empty: no data log,
    // marks are kept for the screen only).
    void Begin(const std::string& logPath);
    const std::string& Path() const { return m_Path; }
    const std::vector<EventMark>& Marks() const { return m_Marks; }
    // The number the next mark takes: 1, 2, 3, ... per session.
    int NextNumber() const { return m_NextNumber; }

    // Adds the mark and writes the file; false (and `problem` set) when the
    // file could not be written; the mark is kept either way.
    bool Add(const EventMark& mark, std::string& problem);
    // Sets the note of mark `number` and writes the file.
    bool SetText(int number, const std::string& text, std::string& problem);

    // The newest GPS position and when it came (steady milliseconds): a mark
    // placed up to kFreshPositionMs later takes it as the boat's position.
    void NotePosition(double latitude, double longitude, int64_t nowMs);
    struct Position {
        double latitude;
        double longitude;
    };
    std::optional<Position> FreshPosition(int64_t nowMs) const;
    static constexpr int64_t kFreshPositionMs = 2000;

    // The marks of a played log (read from its events file; empty: none),
    // looked up by the instrument's ping number as its pings are played.
    void LoadPlayed(const std::vector<EventMark>& marks);
    size_t PlayedCount() const { return m_Played.size(); }
    std::optional<int> PlayedMarkAt(int32_t pingNumber) const;

private:
    bool Write(std::string& problem) const;

    std::string m_Path;
    std::vector<EventMark> m_Marks;
    int m_NextNumber = 1;
    std::optional<Position> m_Position;
    int64_t m_PositionMs = 0;
    // Ping number -> mark number of the log being played.
    std::map<int32_t, int> m_Played;
};
