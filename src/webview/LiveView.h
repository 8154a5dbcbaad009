#pragma once
// What the live session hands the browser view: the newest completed ping as
// the window shows it, each event mark, the depth alarm's and the data log's
// changes and each GPS fix. Plain data without Qt: the session fills it, the
// server turns it into messages. Text is the program's 8-bit text (the byte
// 0xB0 is a degree sign).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

inline constexpr int kLivePaletteSize = 256;

struct LivePing {
    int32_t ping = 0;                   // the ping number the Sensors panel shows
    std::string timeUtc;                // "2026-12-15T10:51:31.250Z", empty when unknown
    std::optional<double> altitudeM;    // nothing: the ping found no bottom
    double temperatureC = 0.0;
    double pitchDeg = 0.0;
    double rollDeg = 0.0;
    double rangeTopM = 0.0;             // depth at the column's first entry
    double rangeBottomM = 0.0;          // depth at the end of its last entry
    // The echogram column resampled to the display's height, top first, each
    // entry an index into `palette` (the operator's palette and scale applied).
    std::vector<uint8_t> column;
    std::array<uint32_t, kLivePaletteSize> palette{};  // 0xffRRGGBB per index
    bool night = false;                 // the window shows its night colours
};

struct LiveMark {
    int32_t number = 0;
    int32_t ping = 0;
    std::string timeUtc;
    std::string text;
};

// The web view is one more listener of the live session.
class LiveViewListener {
public:
    virtual ~LiveViewListener() = default;
    virtual void OnPing(const LivePing& ping) = 0;
    virtual void OnEventMark(const LiveMark& mark) = 0;
    // The depth alarm's text as the status strip shows it; empty when clear.
    virtual void OnAlarm(const std::string& text) = 0;
    virtual void OnRecording(bool recording, const std::string& logName) = 0;
    virtual void OnFix(double latitude, double longitude) = 0;
};
