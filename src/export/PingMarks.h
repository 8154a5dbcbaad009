#pragma once
// A data log's event marks matched to its pings by the instrument's ping
// number, the way a playback shows them: the marks of each ping for the
// pings table, and each mark's place for the track files. A mark's place is
// its own latitude and longitude when it has them, else the position the
// exporter gives its ping (the first ping of that number that has one); a
// mark with neither has no place.

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "export/LogReader.h"
#include "logging/EventMarks.h"

struct MarkPoint {
    const EventMark* mark;
    double latitude;
    double longitude;
};

class PingMarks {
public:
    explicit PingMarks(std::vector<EventMark> marks);
    PingMarks(const PingMarks&) = delete;
    PingMarks& operator=(const PingMarks&) = delete;

    bool Empty() const { return m_Marks.empty(); }
    // The marks of the ping numbered `ping`, in the events file's order.
    std::span<const EventMark* const> Of(int32_t ping) const;
    // A ping as the positioner hands it on, its position set.
    void Ping(const ExportPing& ping);
    // The marks that have a place, in the events file's order.
    std::vector<MarkPoint> Points() const;

private:
    std::vector<EventMark> m_Marks;  // never resized: m_ByPing points into it
    std::map<int32_t, std::vector<const EventMark*>> m_ByPing;
    std::map<int32_t, PingPosition> m_PingPlace;  // marked ping numbers placed so far
};
