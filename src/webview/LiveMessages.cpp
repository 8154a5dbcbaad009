/*
 * Turns the live session's data into the browser view's message bytes. Text messages are built as
 * JSON by concatenation: JsonString quotes 8-bit text, and Number formats values.
 * AppendStatusFields gives the status answer and each ping message the same fields. PingMessage
 * wraps that JSON in the binary layout and puts the palette-index column after it.
 */
#include "webview/LiveMessages.h"

#include <cmath>
#include <cstdio>

namespace {

// A number as JSON wants it: `decimals` places, null for NaN or infinity.
std::string Number(double value, int decimals)
{
    // JSON has no literal for NaN or infinity, so they become null.
    if (!std::isfinite(value))
        return "null";
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    // "-0.0" reads oddly on a page.
    std::string out(text);
    // Only text made entirely of '-', '0' and '.' loses its sign. For example, -0.04 at one place
    // prints "-0.0" and becomes "0.0", while "-0.5" is kept.
    if (out.find_first_not_of("-0.") == std::string::npos && out[0] == '-')
        out.erase(0, 1);
    return out;
}

std::string Optional(const std::optional<double>& value, int decimals)
{
    // A missing value is written as null rather than omitted, so the keys stay the same in every
    // message.
    return value ? Number(*value, decimals) : "null";
}

void AppendStatusFields(const LiveStatus& s, std::string& out)
{
    // The same keys, in the same order, form the status answer and the JSON part of every ping
    // message.
    out += "\"ping\":" + std::to_string(s.ping);
    out += ",\"time_utc\":" + JsonString(s.timeUtc);
    out += ",\"altitude_m\":" + Optional(s.altitudeM, 3);
    out += ",\"temperature_c\":" + Number(s.temperatureC, 2);
    out += ",\"pitch_deg\":" + Number(s.pitchDeg, 1);
    out += ",\"roll_deg\":" + Number(s.rollDeg, 1);
    out += ",\"latitude\":" + Optional(s.latitude, 6);
    out += ",\"longitude\":" + Optional(s.longitude, 6);
    out += ",\"alarm\":" + JsonString(s.alarm);
    out += std::string(",\"recording\":") + (s.recording ? "true" : "false");
    out += ",\"log\":" + JsonString(s.log);
}

std::string MarkObject(const LiveMark& mark)
{
    return "{\"number\":" + std::to_string(mark.number) + ",\"ping\":" +
           std::to_string(mark.ping) + ",\"time_utc\":" + JsonString(mark.timeUtc) +
           ",\"text\":" + JsonString(mark.text) + "}";
}

}  // namespace

std::string JsonString(std::string_view text)
{
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20 || c == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else if (c >= 0x80) {
            out += static_cast<char>(0xc0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3f));
        } else {
            out += ch;
        }
    }
    out += '"';
    return out;
}

std::string StatusJson(const LiveStatus& status)
{
    std::string out = "{";
    AppendStatusFields(status, out);
    out += "}";
    return out;
}

std::string PingMessage(const LivePing& ping, const LiveStatus& status)
{
    std::string json = "{";
    AppendStatusFields(status, json);
    json += ",\"range_top_m\":" + Number(ping.rangeTopM, 3);
    json += ",\"range_bottom_m\":" + Number(ping.rangeBottomM, 3);
    json += ",\"rows\":" + std::to_string(ping.column.size());
    json += "}";
    // The JSON part's length is 16 bits; the status fields are far shorter,
    // but a very long alarm or log name is cut rather than overflow it.
    if (json.size() > 0xffff)
        json = "{}";
    std::string out;
    out.reserve(4 + json.size() + ping.column.size());
    out += static_cast<char>(kPingMessageKind);
    out += static_cast<char>(kPingMessageVersion);
    // The length goes low byte first, then high byte, matching bytes 2..3 of the layout.
    out += static_cast<char>(json.size() & 0xff);
    out += static_cast<char>(json.size() >> 8);
    out += json;
    // The column follows the JSON raw, one palette index per row, top row first.
    out.append(reinterpret_cast<const char*>(ping.column.data()), ping.column.size());
    return out;
}

std::string PaletteMessage(const std::array<uint32_t, kLivePaletteSize>& palette, bool night)
{
    std::string out = "{\"type\":\"palette\",\"night\":";
    out += night ? "true" : "false";
    out += ",\"colours\":\"";
    // Each of the 256 colours becomes six hex digits with the top byte dropped, so the string
    // holds 1536 characters.
    for (const uint32_t c : palette) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%06x", static_cast<unsigned>(c & 0xffffffu));
        out += hex;
    }
    out += "\"}";
    return out;
}

std::string MarkMessage(const LiveMark& mark)
{
    return "{\"type\":\"mark\",\"mark\":" + MarkObject(mark) + "}";
}

std::string AlarmMessage(const std::string& text)
{
    return "{\"type\":\"alarm\",\"alarm\":" + JsonString(text) + "}";
}

std::string RecordingMessage(bool recording, const std::string& logName)
{
    return std::string("{\"type\":\"recording\",\"recording\":") + (recording ? "true" : "false") +
           ",\"log\":" + JsonString(logName) + "}";
}

std::string FixMessage(double latitude, double longitude)
{
    return "{\"type\":\"fix\",\"latitude\":" + Number(latitude, 6) +
           ",\"longitude\":" + Number(longitude, 6) + "}";
}

std::string HelloMessage(const LiveStatus& status, const std::deque<TrackPoint>& track,
                         const std::deque<LiveMark>& marks)
{
    // The status is nested as the same object GET /api/status answers.
    std::string out = "{\"type\":\"hello\",\"status\":" + StatusJson(status) + ",\"track\":[";
    bool first = true;
    // Track points go out as [latitude, longitude] arrays in the order kept, oldest first.
    for (const TrackPoint& p : track) {
        out += first ? "[" : ",[";
        out += Number(p.latitude, 6) + "," + Number(p.longitude, 6) + "]";
        first = false;
    }
    out += "],\"marks\":[";
    first = true;
    for (const LiveMark& m : marks) {
        if (!first)
            out += ",";
        out += MarkObject(m);
        first = false;
    }
    out += "]}";
    return out;
}
