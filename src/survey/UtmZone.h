#pragma once
// The UTM zone a survey is gridded in: the zone of its centre, with the
// zones widened over south-west Norway and Svalbard as the UTM grid has them,
// on WGS 84 (EPSG 326zz north of the equator, 327zz south of it).

#include <vector>

struct GeoPoint {
    double latitude;
    double longitude;
};

// Zone 1..60 of a position.
int UtmZoneOf(double latitude, double longitude);

// EPSG code of the WGS 84 UTM zone of a position.
int UtmEpsgOf(double latitude, double longitude);

// The centre of a set of positions: the middle of their latitudes' span and
// of the shortest arc of longitudes that holds them all (a survey across
// 180° has its centre near 180°, not near 0°). Nothing for no points.
bool CentreOf(const std::vector<GeoPoint>& points, GeoPoint& centre);
