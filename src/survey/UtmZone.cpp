/*
 * Picks a UTM zone and EPSG code from positions. It finds a centre that stays correct across 180°
 * by placing the span opposite the widest empty arc of longitude.
 */
#include "survey/UtmZone.h"

#include <algorithm>
#include <cmath>

int UtmZoneOf(double latitude, double longitude)
{
    // Longitude is wrapped to 0–360 counted from 180° west. Example: 10.5° gives 190.5 / 6 =
    // 31.75, zone 32, and 180° wraps to 0, zone 1.
    double lon = std::fmod(longitude + 180.0, 360.0);
    if (lon < 0.0)
        lon += 360.0;
    int zone = static_cast<int>(lon / 6.0) + 1;
    zone = std::clamp(zone, 1, 60);
    // Zone 32 is widened west over south-west Norway (band V).
    if (latitude >= 56.0 && latitude < 64.0 && longitude >= 3.0 && longitude < 12.0)
        zone = 32;
    // Svalbard (band X): zones 31, 33, 35 and 37 only.
    if (latitude >= 72.0 && latitude <= 84.0) {
        // Longitudes in this band east of 42° or west of 0° keep their computed zone.
        if (longitude >= 0.0 && longitude < 9.0)
            zone = 31;
        else if (longitude >= 9.0 && longitude < 21.0)
            zone = 33;
        else if (longitude >= 21.0 && longitude < 33.0)
            zone = 35;
        else if (longitude >= 33.0 && longitude < 42.0)
            zone = 37;
    }
    return zone;
}

int UtmEpsgOf(double latitude, double longitude)
{
    // Latitude 0 counts as north.
    return (latitude < 0.0 ? 32700 : 32600) + UtmZoneOf(latitude, longitude);
}

bool CentreOf(const std::vector<GeoPoint>& points, GeoPoint& centre)
{
    if (points.empty())
        return false;
    double south = points[0].latitude, north = points[0].latitude;
    std::vector<double> lons;
    lons.reserve(points.size());
    for (const GeoPoint& p : points) {
        south = std::min(south, p.latitude);
        north = std::max(north, p.latitude);
        double lon = std::fmod(p.longitude + 180.0, 360.0);
        if (lon < 0.0)
            lon += 360.0;
        lons.push_back(lon - 180.0);
    }
    std::sort(lons.begin(), lons.end());
    // The largest gap between neighbouring longitudes (going round) is
    // where the survey is not: its span is the rest of the circle.
    size_t gapAfter = lons.size() - 1;
    // The search starts with the gap that wraps from the last longitude round to the first.
    double gap = lons.front() + 360.0 - lons.back();
    for (size_t i = 0; i + 1 < lons.size(); ++i) {
        if (lons[i + 1] - lons[i] > gap) {
            gap = lons[i + 1] - lons[i];
            gapAfter = i;
        }
    }
    // Example: for 170 and -175 the wrap gap is 15 and the inner gap 345. So west is 170, the span
    // 15 and the middle 177.5.
    const double west = lons[(gapAfter + 1) % lons.size()];
    const double span = 360.0 - gap;
    double middle = west + span / 2.0;
    if (middle >= 180.0)
        middle -= 360.0;
    centre.latitude = (south + north) / 2.0;
    centre.longitude = middle;
    return true;
}
