#include "export/TrackWriter.h"

#include <cmath>
#include <cstdio>

#include "export/PingCsv.h"
#include "export/TextOutput.h"
#include "intake/BottomRule.h"

namespace {

void AppendPosition(std::string& out, double lon, double lat)
{
    out += '[';
    AppendFixed(out, lon, 8);
    out += ',';
    AppendFixed(out, lat, 8);
    out += ']';
}

}  // namespace

std::string JsonString(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else if (c >= 0x80) {
            // 8-bit text is Latin-1: one code point per byte.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string XmlText(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default:
            if (c >= 0x80) {
                out += static_cast<char>(0xC0 | (c >> 6));
                out += static_cast<char>(0x80 | (c & 0x3F));
            } else if (c >= 0x20 || c == '\t') {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

double PingDepth(const ExportPing& ping)
{
    if (!IsBottomDetected(*ping.params))
        return NAN;
    return static_cast<double>(ping.params->Altitude_mm) / 1000.0;
}

GeoJsonTrack::GeoJsonTrack(TextOutput& out, std::string name)
    : m_Out(out), m_Name(std::move(name))
{
    m_Out.Buffer() += "{\"type\":\"FeatureCollection\",\"features\":[\n";
}

void GeoJsonTrack::Fix(const GpsFix& fix)
{
    if (!m_Line.empty() && m_Line.back().first == fix.longitude &&
        m_Line.back().second == fix.latitude)
        return;
    m_Line.emplace_back(fix.longitude, fix.latitude);
}

void GeoJsonTrack::Finish()
{
    std::string& out = m_Out.Buffer();
    if (m_Line.size() >= 2) {
        out += "{\"type\":\"Feature\",\"geometry\":{\"type\":\"LineString\",\"coordinates\":[";
        for (size_t i = 0; i < m_Line.size(); ++i) {
            if (i > 0)
                out += ',';
            AppendPosition(out, m_Line[i].first, m_Line[i].second);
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

GpxTrack::GpxTrack(TextOutput& out, const std::string& name) : m_Out(out)
{
    m_Out.Buffer() +=
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<gpx version=\"1.1\" creator=\"pelagrix-export\" "
        "xmlns=\"http://www.topografix.com/GPX/1/1\" "
        "xmlns:gpxtpx=\"http://www.garmin.com/xmlschemas/TrackPointExtension/v1\">\n"
        "<trk><name>" +
        XmlText(name) + "</name><trkseg>\n";
}

void GpxTrack::Ping(const ExportPing& ping)
{
    if (!ping.position)
        return;
    std::string& out = m_Out.Buffer();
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
    m_Out.FlushIfLarge();
}

void GpxTrack::Finish()
{
    m_Out.Buffer() += "</trkseg></trk>\n</gpx>\n";
}
