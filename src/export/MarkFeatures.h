#pragma once
// The event marks that have a place (PingMarks::Points) as point features:
// NAME.events.geojson, an RFC 7946 FeatureCollection of one Point per mark
// with the properties number, local_time, utc_time, ping, altitude_m and
// text (a file of its own, as every GeoJSON output holds one geometry type),
// and GPX 1.1 waypoints, which the schema puts before the track.

#include <string>
#include <vector>

#include "export/PingMarks.h"

class TextOutput;

void WriteEventsGeoJson(TextOutput& out, const std::vector<MarkPoint>& points);

// One <wpt> per mark: its number as name, its text as cmt and desc, its UTC
// time when known.
void AppendGpxWaypoints(std::string& out, const std::vector<MarkPoint>& points);
