/*
 * Turns located event marks into text. WriteEventsGeoJson appends one GeoJSON Point feature per
 * mark to the output's buffer, and AppendGpxWaypoints appends one GPX waypoint per mark to a
 * string. Both reach the mark through each point's mark pointer and write coordinates with eight
 * decimals. Both also pass the mark's times through IsoTime, so they take the form of the other
 * outputs' times.
 */
#include "export/MarkFeatures.h"

#include "export/PingCsv.h"
#include "export/TextOutput.h"
#include "export/TrackWriter.h"

namespace {

// "2026-12-13 19:27:24" (checked when the events file was read) as ISO 8601,
// the form of the other outputs' times: "2026-12-13T19:27:24", "...Z" for UTC.
std::string IsoTime(const std::string& time, bool utc)
{
    // Only a space at index 10, right after the date part, becomes 'T'; a shorter string, or one
    // without a space there, is kept as it is, and the UTC form still gets its 'Z'.
    std::string iso = time;
    if (iso.size() > 10 && iso[10] == ' ')
        iso[10] = 'T';
    return utc ? iso + "Z" : iso;
}

}  // namespace

void WriteEventsGeoJson(TextOutput& out, const std::vector<MarkPoint>& points)
{
    std::string& text = out.Buffer();
    text += "{\"type\":\"FeatureCollection\",\"features\":[\n";
    for (size_t i = 0; i < points.size(); ++i) {
        const MarkPoint& p = points[i];
        const EventMark& m = *p.mark;
        if (i > 0)
            text += ",\n";
        text += "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":[";
        // GeoJSON positions put longitude first, the reverse of the lat and lon attribute order
        // GPX uses below.
        AppendFixed(text, p.longitude, 8);
        text += ',';
        AppendFixed(text, p.latitude, 8);
        text += "]},\"properties\":{\"number\":";
        AppendInteger(text, m.number);
        text += ",\"local_time\":" + JsonString(IsoTime(m.localTime, false));
        text += ",\"utc_time\":";
        // An empty UTC time is written as JSON null rather than an empty string; altitude_m does
        // the same when the mark has no altitude.
        text += m.utcTime.empty() ? "null" : JsonString(IsoTime(m.utcTime, true));
        text += ",\"ping\":";
        AppendInteger(text, m.ping);
        text += ",\"altitude_m\":";
        if (m.altitudeM)
            AppendFixed(text, *m.altitudeM, 3);
        else
            text += "null";
        text += ",\"text\":" + JsonStringUtf8(m.text) + "}}";
        out.FlushIfLarge();
    }
    text += "\n]}\n";
}

void AppendGpxWaypoints(std::string& out, const std::vector<MarkPoint>& points)
{
    for (const MarkPoint& p : points) {
        const EventMark& m = *p.mark;
        out += "<wpt lat=\"";
        AppendFixed(out, p.latitude, 8);
        out += "\" lon=\"";
        AppendFixed(out, p.longitude, 8);
        out += "\">";
        // The schema's order inside a waypoint: time, name, cmt, desc.
        if (!m.utcTime.empty())
            out += "<time>" + IsoTime(m.utcTime, true) + "</time>";
        out += "<name>";
        AppendInteger(out, m.number);
        out += "</name>";
        if (!m.text.empty()) {
            // The text is escaped once and the same escaped copy fills both cmt and desc.
            const std::string text = XmlTextUtf8(m.text);
            out.append("<cmt>").append(text).append("</cmt><desc>").append(text).append("</desc>");
        }
        out += "</wpt>\n";
    }
}
