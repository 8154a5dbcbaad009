/*
 * Builds a GDAL transformation between WGS 84 longitudes and latitudes and the UTM system UtmSrs
 * gives for an EPSG code, and runs it in place over two parallel coordinate vectors. Both public
 * functions share one helper that differs only in direction. Failures come back as text, and an
 * empty string means every point was transformed.
 */
#include "survey/Projection.h"

#include <memory>

#include "survey/GdalSession.h"

namespace {

struct TransformCloser {
    void operator()(OGRCoordinateTransformationH h) const { OCTDestroyCoordinateTransformation(h); }
};

std::string Transform(int epsg, bool forward, std::vector<double>& x, std::vector<double>& y)
{
    QuietGdal quiet;
    GdalSrs geographic(OSRNewSpatialReference(nullptr));
    GdalSrs utm = UtmSrs(epsg);
    if (!geographic || OSRImportFromEPSG(geographic.get(), 4326) != OGRERR_NONE || !utm)
        return QuietGdal::Explain("no coordinate system EPSG:" + std::to_string(epsg));
    // Traditional GIS order makes the geographic system take longitude as x and latitude as y,
    // matching the vectors; without it EPSG:4326 would expect latitude first.
    OSRSetAxisMappingStrategy(geographic.get(), OAMS_TRADITIONAL_GIS_ORDER);
    std::unique_ptr<void, TransformCloser> transform(
        forward ? OCTNewCoordinateTransformation(geographic.get(), utm.get())
                : OCTNewCoordinateTransformation(utm.get(), geographic.get()));
    if (!transform)
        return QuietGdal::Explain("no transformation to EPSG:" + std::to_string(epsg));
    if (x.size() != y.size())
        return "coordinate lists differ in length";
    // One success flag per point, filled by OCTTransformEx; a point left at 0 is reported below by
    // its one-based position, and only the first such point is named.
    std::vector<int> ok(x.size(), 0);
    // In slices: GDAL takes an int count.
    constexpr size_t kSlice = 1 << 20;
    // Example: 2.5 million points run as slices of 1048576, 1048576 and 402848.
    for (size_t from = 0; from < x.size(); from += kSlice) {
        const size_t n = std::min(kSlice, x.size() - from);
        OCTTransformEx(transform.get(), static_cast<int>(n), x.data() + from, y.data() + from,
                       nullptr, ok.data() + from);
    }
    for (size_t i = 0; i < ok.size(); ++i)
        if (!ok[i])
            return "position " + std::to_string(i + 1) + " cannot be projected to EPSG:" +
                   std::to_string(epsg);
    return {};
}

}  // namespace

std::string ProjectToUtm(int epsg, std::vector<double>& x, std::vector<double>& y)
{
    return Transform(epsg, true, x, y);
}

std::string UtmToGeographic(int epsg, std::vector<double>& x, std::vector<double>& y)
{
    return Transform(epsg, false, x, y);
}
