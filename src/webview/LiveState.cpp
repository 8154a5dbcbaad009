/*
 * Keeps the newest status, the palette and night flag, a bounded track and the marks. Each session
 * event is turned into the messages to broadcast. Every method updates the state before building
 * its message, so Welcome gives a page that connects later the same picture.
 */
#include "webview/LiveState.h"

#include <cmath>

LiveState::LiveState(std::size_t maxTrackPoints, std::size_t maxMarks)
    : m_MaxTrackPoints(maxTrackPoints < 2 ? 2 : maxTrackPoints), m_MaxMarks(maxMarks)
{
}

std::vector<LiveMessage> LiveState::Ping(const LivePing& ping)
{
    std::vector<LiveMessage> out;
    // The palette goes first so the client colours this ping with it. An unchanged palette sends
    // nothing extra.
    if (!m_Palette || *m_Palette != ping.palette || m_Night != ping.night) {
        m_Palette = ping.palette;
        m_Night = ping.night;
        out.push_back({PaletteMessage(ping.palette, ping.night), false});
    }
    m_Status.ping = ping.ping;
    m_Status.timeUtc = ping.timeUtc;
    m_Status.altitudeM = ping.altitudeM;
    m_Status.temperatureC = ping.temperatureC;
    m_Status.pitchDeg = ping.pitchDeg;
    m_Status.rollDeg = ping.rollDeg;
    // Only the ping is binary, so it is the only kind a slow client's queue may drop. Position
    // fields come from Fix, not from the ping.
    out.push_back({PingMessage(ping, m_Status), true});
    return out;
}

std::vector<LiveMessage> LiveState::Mark(const LiveMark& mark)
{
    // A mark told again (its note came later) takes its old place.
    for (LiveMark& kept : m_Marks)
        if (kept.number == mark.number) {
            kept = mark;
            return {{MarkMessage(mark), false}};
        }
    m_Marks.push_back(mark);
    // A maxMarks of 0 keeps no marks but still broadcasts each one.
    while (m_Marks.size() > m_MaxMarks)
        m_Marks.pop_front();
    return {{MarkMessage(mark), false}};
}

std::vector<LiveMessage> LiveState::Alarm(const std::string& text)
{
    if (text == m_Status.alarm)
        return {};
    m_Status.alarm = text;
    return {{AlarmMessage(text), false}};
}

std::vector<LiveMessage> LiveState::Recording(bool recording, const std::string& logName)
{
    m_Status.recording = recording;
    m_Status.log = logName;
    return {{RecordingMessage(recording, logName), false}};
}

std::vector<LiveMessage> LiveState::Fix(double latitude, double longitude)
{
    // Non-finite or out-of-range positions are ignored, with no message sent.
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || std::fabs(latitude) > 90.0 ||
        std::fabs(longitude) > 180.0)
        return {};
    m_Status.latitude = latitude;
    m_Status.longitude = longitude;
    // A full track keeps every second point, so it still spans the whole
    // survey at half the detail.
    if (m_Track.size() >= m_MaxTrackPoints) {
        std::deque<TrackPoint> thinned;
        for (std::size_t i = 0; i < m_Track.size(); i += 2)
            thinned.push_back(m_Track[i]);
        m_Track.swap(thinned);
    }
    m_Track.push_back({latitude, longitude});
    return {{FixMessage(latitude, longitude), false}};
}

std::vector<LiveMessage> LiveState::Welcome() const
{
    std::vector<LiveMessage> out;
    out.push_back({HelloMessage(m_Status, m_Track, m_Marks), false});
    if (m_Palette)
        out.push_back({PaletteMessage(*m_Palette, m_Night), false});
    return out;
}
