#pragma once
// The GPS track and the positioned pings of a data log, each file of one
// geometry type so GIS tools take it as one layer: NAME.track.geojson (RFC
// 7946, one LineString feature of the fixes), NAME.pings.geojson (a Point
// feature per ping that has a position, with its number, depth and times)
// and GPX 1.1 (a track point per positioned ping, its depth in Garmin's
// TrackPointExtension). Written as the file is read; only the LineString's
// positions are kept until the end.

#include <string>
#include <utility>
#include <vector>

#include "export/LogReader.h"

class TextOutput;

class GeoJsonTrack {
public:
    GeoJsonTrack(TextOutput& out, std::string name);
    void Fix(const GpsFix& fix);
    // Writes the LineString (when there are two positions or more) and the
    // end of the collection.
    void Finish();

private:
    TextOutput& m_Out;
    std::string m_Name;
    std::vector<std::pair<double, double>> m_Line;  // longitude, latitude
};

class GeoJsonPings {
public:
    explicit GeoJsonPings(TextOutput& out);
    // A point for a ping with a position; nothing for one without.
    void Ping(const ExportPing& ping);
    void Finish();

private:
    TextOutput& m_Out;
    bool m_First = true;
};

class GpxTrack {
public:
    GpxTrack(TextOutput& out, const std::string& name);
    // A track point for a ping with a position; nothing for one without.
    void Ping(const ExportPing& ping);
    void Finish();

private:
    TextOutput& m_Out;
};

// The depth a ping reports, in metres; NaN when it has no detected bottom
// (see intake/BottomRule.h: not above 0, at or inside the dead zone, beyond
// an echosounder ping's range).
double PingDepth(const ExportPing& ping);

// Text as a JSON string (quotes included) and as XML character data.
std::string JsonString(const std::string& text);
std::string XmlText(const std::string& text);
