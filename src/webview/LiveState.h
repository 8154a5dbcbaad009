#pragma once
// What the browser view remembers of the live session, for GET /api/status
// and for a page that connects later: the newest status, the palette, the
// track and the marks so far. Each change gives the messages to send to
// every client. Bounded: the track is thinned, the oldest marks go.
// Plain data without Qt.

#include <array>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "webview/LiveMessages.h"
#include "webview/LiveView.h"

struct LiveMessage {
    std::string bytes;
    bool binary = false;  // a ping; a slow client may lose it
};

class LiveState {
public:
    explicit LiveState(std::size_t maxTrackPoints = 4096, std::size_t maxMarks = 256);

    // A palette message when the palette or the night switch changed, then
    // the ping's message.
    std::vector<LiveMessage> Ping(const LivePing& ping);
    std::vector<LiveMessage> Mark(const LiveMark& mark);
    // Nothing when the alarm's text is the same as before.
    std::vector<LiveMessage> Alarm(const std::string& text);
    std::vector<LiveMessage> Recording(bool recording, const std::string& logName);
    std::vector<LiveMessage> Fix(double latitude, double longitude);

    // The messages a client gets first: the hello and the palette if known.
    std::vector<LiveMessage> Welcome() const;

    const LiveStatus& Status() const { return m_Status; }
    const std::deque<TrackPoint>& Track() const { return m_Track; }
    const std::deque<LiveMark>& Marks() const { return m_Marks; }

private:
    std::size_t m_MaxTrackPoints;
    std::size_t m_MaxMarks;
    LiveStatus m_Status;
    std::optional<std::array<uint32_t, kLivePaletteSize>> m_Palette;
    bool m_Night = false;
    std::deque<TrackPoint> m_Track;
    std::deque<LiveMark> m_Marks;
};
