#pragma once
// The GPS track and the positioned pings of a data log, each file of one
// geometry type so GIS tools take it as one layer: NAME.track.geojson (RFC
// 7946, one LineString feature of the fixes), NAME.pings.geojson (a Point
// feature per ping that has a position, with its number, depth and times)
// and GPX 1.1 (a track point per positioned ping, its depth in Garmin's
// TrackPointExtension, after a waypoint per event mark). Written as the file
// is read; only the LineString's positions are kept until the end.

#include <string>
#include <utility>
#include <vector>

#include "export/LogReader.h"
#include "export/PingMarks.h"

class SpoolFile;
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
    // With `held`, the track goes there until Finish, so that waypoints
    // known only once the log is read can come before it as GPX 1.1 wants;
    // without, straight to `out`.
    GpxTrack(TextOutput& out, const std::string& name, SpoolFile* held = nullptr);
    // A track point for a ping with a position; nothing for one without.
    void Ping(const ExportPing& ping);
    // Writes the waypoints (only with `held`), the track and the end of the
    // file. False when the held track could not be read back (see
    // SpoolFile::Error).
    bool Finish(const std::vector<MarkPoint>& waypoints = {});

private:
    TextOutput& m_Out;
    SpoolFile* m_Held;
    TextOutput& m_Track;
};

// The depth a ping reports, in metres; NaN when it has no detected bottom
// (see intake/BottomRule.h: not above 0, at or inside the dead zone, beyond
// an echosounder ping's range).
double PingDepth(const ExportPing& ping);

// Text of the log (8-bit, Latin-1) as a JSON string (quotes included) and
// as XML character data.
std::string JsonString(const std::string& text);
std::string XmlText(const std::string& text);
// The same for text the operator typed (UTF-8; a byte that is not part of
// a well-formed sequence is taken as Latin-1); line feeds stay in the XML.
std::string JsonStringUtf8(const std::string& text);
std::string XmlTextUtf8(const std::string& text);
