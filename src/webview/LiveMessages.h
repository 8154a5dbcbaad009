#pragma once
// The browser view's messages, as bytes. Plain functions without Qt.
//
// Text messages are JSON objects with a "type": "hello" (sent once on
// connecting: the status, the track so far and the marks so far),
// "palette", "mark", "alarm", "recording" and "fix".
//
// A ping is one binary message:
//   byte 0       1 (a ping)
//   byte 1       1 (the layout's version)
//   bytes 2..3   H, the length of the JSON part, little-endian
//   bytes 4..    H bytes of JSON: the status fields of GET /api/status plus
//                "range_top_m", "range_bottom_m" and "rows"
//   then         "rows" bytes: the column top first, each a palette index

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "webview/LiveView.h"

inline constexpr uint8_t kPingMessageKind = 1;
inline constexpr uint8_t kPingMessageVersion = 1;

// What GET /api/status answers: the newest ping's values as the window
// shows them, the newest position, the alarm and the data log.
struct LiveStatus {
    int32_t ping = 0;
    std::string timeUtc;
    std::optional<double> altitudeM;
    double temperatureC = 0.0;
    double pitchDeg = 0.0;
    double rollDeg = 0.0;
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::string alarm;
    bool recording = false;
    std::string log;
};

struct TrackPoint {
    double latitude = 0.0;
    double longitude = 0.0;
};

// `text` (8-bit, Latin-1) as a quoted JSON string in UTF-8.
std::string JsonString(std::string_view text);

// The JSON object GET /api/status answers.
std::string StatusJson(const LiveStatus& status);

std::string PingMessage(const LivePing& ping, const LiveStatus& status);
std::string PaletteMessage(const std::array<uint32_t, kLivePaletteSize>& palette, bool night);
std::string MarkMessage(const LiveMark& mark);
std::string AlarmMessage(const std::string& text);
std::string RecordingMessage(bool recording, const std::string& logName);
std::string FixMessage(double latitude, double longitude);
std::string HelloMessage(const LiveStatus& status, const std::deque<TrackPoint>& track,
                         const std::deque<LiveMark>& marks);
