/*
 * Turns a log's GPS fixes and pings into GeoJSON and GPX text, appended to a TextOutput's buffer
 * and flushed whenever the buffer grows large. Text first becomes UTF-8 and is then escaped for
 * JSON or XML. GeoJsonTrack keeps its positions until Finish writes a single LineString, while
 * GeoJsonPings and GpxTrack write each positioned ping as it arrives. Each constructor writes its
 * file's opening and Finish writes the closing, so Finish must be called once at the end. GpxTrack
 * can send its track points to a SpoolFile and copy them back after the waypoints.
 */
#include "export/TrackWriter.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "export/MarkFeatures.h"
#include "export/PingCsv.h"
#include "export/SpoolFile.h"
#include "export/TextOutput.h"
#include "intake/BottomRule.h"

namespace {

// Longitude comes first, the order GeoJSON uses, with eight decimals.
void AppendPosition(std::string& out, double lon, double lat)
{
    out += '[';
    AppendFixed(out, lon, 8);
    out += ',';
    AppendFixed(out, lat, 8);
    out += ']';
}

// Only called for bytes 0x80 and above, so two bytes always suffice: 0xE9 gives the lead 0xC0|3 =
// 0xC3 and the trail 0x80|0x29 = 0xA9, so the output is C3 A9.
void AppendLatin1(std::string& out, unsigned char c)
{
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
}

// Length of the well-formed UTF-8 sequence at `at` (2 to 4 bytes: no
// overlong form, no surrogate, at most U+10FFFF), or 0.
size_t Utf8Length(const std::string& s, size_t at)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    size_t length = 0;
    // Leads C0 and C1 could only start overlong forms, and leads from F5 up would exceed U+10FFFF,
    // so both give length 0.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4;
    // Checked before any continuation byte is read, so a sequence cut off by the end of the string
    // is rejected rather than read past.
    if (length == 0 || at + length > s.size())
        return 0;
    // These are the lead's payload bits: 0x7F >> 2 = 0x1F keeps five bits for a two-byte lead,
    // 0x0F keeps four for three bytes and 0x07 keeps three for four.
    uint32_t code = lead & (0x7Fu >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(at + i) & 0x3Fu);
    }
    // This is the smallest code point each length may carry: E0 80 80 decodes to 0, which is below
    // 0x800, so it is overlong and rejected.
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

// `text` as UTF-8: 8-bit log text is Latin-1, one code point per byte; text
// typed by the operator is UTF-8 already, and a byte of it that is not part
// of a well-formed sequence is taken as Latin-1.
std::string AsUtf8(const std::string& text, bool utf8)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Only bytes 0x80 and above, and only in UTF-8 mode, are tested as sequences; everything
        // else takes the per-byte path below.
        const size_t length = utf8 && c >= 0x80 ? Utf8Length(text, i) : 0;
        if (length > 0) {
            out.append(text, i, length);
            i += length;
            continue;
        }
        if (c >= 0x80)
            AppendLatin1(out, c);
        else
            out += static_cast<char>(c);
        ++i;
    }
    return out;
}

std::string JsonEscaped(const std::string& utf8)
{
    std::string out = "\"";
    for (unsigned char c : utf8) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Control characters have no place in XML 1.0 but the tab (and, where
// asked, the line feed).
std::string XmlEscaped(const std::string& utf8, bool lineFeeds)
{
    std::string out;
    for (unsigned char c : utf8) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default:
            // Any other control byte, carriage return included, is dropped rather than escaped.
            if (c >= 0x20 || c == '\t' || (lineFeeds && c == '\n'))
                out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace

std::string JsonString(const std::string& text)
{
    return JsonEscaped(AsUtf8(text, false));
}

std::string XmlText(const std::string& text)
{
    return XmlEscaped(AsUtf8(text, false), false);
}

std::string JsonStringUtf8(const std::string& text)
{
    return JsonEscaped(AsUtf8(text, true));
}

std::string XmlTextUtf8(const std::string& text)
{
    return XmlEscaped(AsUtf8(text, true), true);
}

double PingDepth(const ExportPing& ping)
{
    // Callers test the result with isfinite, to write null or to leave the depth out.
    if (!IsBottomDetected(*ping.params))
        return NAN;
    // Millimetres to metres: an altitude of 12345 gives 12.345.
    return static_cast<double>(ping.params->Altitude_mm) / 1000.0;
}

GeoJsonTrack::GeoJsonTrack(TextOutput& out, std::string name)
    : m_Out(out), m_Name(std::move(name))
{
    m_Out.Buffer() += "{\"type\":\"FeatureCollection\",\"features\":[\n";
}

void GeoJsonTrack::Fix(const GpsFix& fix)
{
    // Only a repeat of the last position is dropped, so a vessel lying still adds no duplicate
    // vertices, while a return to an earlier position is kept.
    if (!m_Line.empty() && m_Line.back().first == fix.longitude &&
        m_Line.back().second == fix.latitude)
        return;
    m_Line.emplace_back(fix.longitude, fix.latitude);
}

void GeoJsonTrack::Finish()
{
    std::string& out = m_Out.Buffer();
    // RFC 7946 needs at least two positions in a LineString, so with fewer the collection is
    // closed empty.
    if (m_Line.size() >= 2) {
        out += "{\"type\":\"Feature\",\"geometry\":{\"type\":\"LineString\",\"coordinates\":[";
        for (size_t i = 0; i < m_Line.size(); ++i) {
            if (i > 0)
                out += ',';
            AppendPosition(out, m_Line[i].first, m_Line[i].second);
            // Flushing inside the loop keeps the buffer bounded on a long track, which is written
            // in one go only here.
            m_Out.FlushIfLarge();
        }
        out += "]},\"properties\":{\"name\":";
        out += JsonString(m_Name);
        out += "}}";
    }
    out += "\n]}\n";
}

GeoJsonPings::GeoJsonPings(TextOutput& out) : m_Out(out)
{
    m_Out.Buffer() += "{\"type\":\"FeatureCollection\",\"features\":[\n";
}

void GeoJsonPings::Ping(const ExportPing& ping)
{
    if (!ping.position)
        return;
    std::string& out = m_Out.Buffer();
    // The separator goes before every feature except the first, since JSON allows no trailing
    // comma.
    if (!m_First)
        out += ",\n";
    m_First = false;
    out += "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":";
    AppendPosition(out, ping.position->longitude, ping.position->latitude);
    out += "},\"properties\":{\"ping\":";
    AppendInteger(out, ping.params->Ping);
    out += ",\"depth_m\":";
    const double depth = PingDepth(ping);
    if (std::isfinite(depth))
        AppendFixed(out, depth, 3);
    else
        out += "null";
    out += ",\"time_utc\":";
    out += ping.utc ? JsonString(IsoText(*ping.utc, true)) : "null";
    out += ",\"time_local\":";
    out += ping.local ? JsonString(IsoText(*ping.local, false)) : "null";
    out += ",\"fix_age_s\":";
    AppendFixed(out, ping.position->fixAge, 2);
    out += "}}";
    m_Out.FlushIfLarge();
}

void GeoJsonPings::Finish()
{
    m_Out.Buffer() += "\n]}\n";
}

GpxTrack::GpxTrack(TextOutput& out, const std::string& name, SpoolFile* held)
    : m_Out(out), m_Held(held), m_Track(held ? static_cast<TextOutput&>(*held) : out)
{
    m_Out.Buffer() +=
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<gpx version=\"1.1\" creator=\"pelagrix-export\" "
        "xmlns=\"http://www.topografix.com/GPX/1/1\" "
        "xmlns:gpxtpx=\"http://www.garmin.com/xmlschemas/TrackPointExtension/v1\">\n";
    // The track opening goes where the points go, so with a spool it comes after the waypoints
    // written at Finish.
    m_Track.Buffer() += "<trk><name>" + XmlText(name) + "</name><trkseg>\n";
}

void GpxTrack::Ping(const ExportPing& ping)
{
    if (!ping.position)
        return;
    std::string& out = m_Track.Buffer();
    out += "<trkpt lat=\"";
    AppendFixed(out, ping.position->latitude, 8);
    out += "\" lon=\"";
    AppendFixed(out, ping.position->longitude, 8);
    out += "\">";
    // The schema's order inside a point: time, then extensions.
    if (ping.utc)
        out += "<time>" + IsoText(*ping.utc, true) + "</time>";
    const double depth = PingDepth(ping);
    if (std::isfinite(depth)) {
        out += "<extensions><gpxtpx:TrackPointExtension><gpxtpx:depth>";
        AppendFixed(out, depth, 3);
        out += "</gpxtpx:depth></gpxtpx:TrackPointExtension></extensions>";
    }
    out += "</trkpt>\n";
    m_Track.FlushIfLarge();
}

bool GpxTrack::Finish(const std::vector<MarkPoint>& waypoints)
{
    bool ok = true;
    // Without a spool the track is already in the output, so `waypoints` is ignored, because they
    // could no longer come before it.
    if (m_Held) {
        AppendGpxWaypoints(m_Out.Buffer(), waypoints);
        ok = m_Held->CopyTo(m_Out);
    }
    // The closing tags are written even when the copy fails; the failure shows only in the
    // returned value.
    m_Out.Buffer() += "</trkseg></trk>\n</gpx>\n";
    return ok;
}
