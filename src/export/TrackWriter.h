#pragma once
// The GPS track of a data log: GeoJSON (RFC 7946: a LineString of the
// fixes and a Point per ping that has a fix, with depth and times as
// properties) and GPX 1.1 (one track segment of the fixes). Both are written
// as the file is read; only the LineString's positions are kept until the
// end.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "export/LogReader.h"

class TextOutput;

class GeoJsonTrack {
public:
    GeoJsonTrack(TextOutput& out, std::string name);
    void Fix(const GpsFix& fix);
    void Ping(const ExportPing& ping);
    // Writes the LineString (when there are two positions or more) and the
    // end of the collection.
    void Finish();

private:
    TextOutput& m_Out;
    std::string m_Name;
    bool m_First = true;
    std::vector<std::pair<double, double>> m_Line;  // longitude, latitude
};

class GpxTrack {
public:
    GpxTrack(TextOutput& out, const std::string& name);
    void Fix(const GpsFix& fix, const std::optional<RecordTime>& utc);
    void Finish();

private:
    TextOutput& m_Out;
    bool m_HaveLast = false;
    double m_LastLat = 0.0;
    double m_LastLon = 0.0;
};

// Text as a JSON string (quotes included) and as XML character data.
std::string JsonString(const std::string& text);
std::string XmlText(const std::string& text);
