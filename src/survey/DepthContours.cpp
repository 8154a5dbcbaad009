/*
 * Turns a depth grid into contour lines. ContourDepths wraps the grid as a GDAL raster and runs
 * GDAL's contour generator into a vector layer, which is either a GeoPackage held in a memory file
 * or a Memory layer. It then reads the features back into ContourLine point lists and, for a
 * GeoPackage, takes the file's bytes. ContourStepFor picks a rounded interval for it. On each
 * failure after the memory file is named, the dataset is closed and the file taken back before the
 * empty result returns with `error` set.
 */
#include "survey/DepthContours.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <gdal_alg.h>
#include <ogr_api.h>

#include "survey/DepthRaster.h"
#include "survey/GdalSession.h"

double ContourStepFor(double shallow, double deep, int levels)
{
    const double span = deep - shallow;
    // A span that is zero, negative or NaN, or fewer than one level, gives a step of 1 m.
    if (!(span > 0.0) || levels < 1)
        return 1.0;
    // Example: shallow 2, deep 37, 10 levels gives raw 3.5 and power 1; factors 1 and 2 fall short
    // and 5 is taken, so the step is 5.
    const double raw = span / levels;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = power;
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (power * factor >= raw) {
            step = power * factor;
            break;
        }
    // Example: raw 0.03 gives power 0.01 and step 0.05, which is raised here to 0.1.
    return std::max(step, 0.1);
}

DepthContours ContourDepths(const DepthGrid& grid, int epsg, double step, bool geopackage,
                            std::string& error, const std::vector<std::string>& metadata)
{
    DepthContours result;
    GdalDataset raster = DepthDataset(grid, epsg, error);
    if (!raster)
        return result;
    QuietGdal quiet;
    // The lines go to a GeoPackage in memory when one is wanted, else to a
    // memory layer.
    const std::string name = geopackage ? MemoryFileName(".gpkg") : std::string();
    GDALDriverH driver = GDALGetDriverByName(geopackage ? "GPKG" : "Memory");
    GdalDataset vector(driver ? GDALCreate(driver, geopackage ? name.c_str() : "", 0, 0, 0,
                                           GDT_Unknown, nullptr)
                              : nullptr);
    if (!vector) {
        error = QuietGdal::Explain("cannot create the contour layer");
        // Taking the memory file back on failure keeps it from outliving the dataset.
        if (geopackage)
            TakeMemoryFile(name);
        return result;
    }
    if (geopackage)
        SetMetadataItems(vector.get(), metadata);
    GdalSrs srs = UtmSrs(epsg);
    OGRLayerH layer =
        GDALDatasetCreateLayer(vector.get(), "contours", srs.get(), wkbLineString, nullptr);
    OGRFieldDefnH id = OGR_Fld_Create("id", OFTInteger);
    OGRFieldDefnH depth = OGR_Fld_Create("depth", OFTReal);
    // The creation order makes "id" field 0 and "depth" field 1, which ID_FIELD=0, ELEV_FIELD=1
    // and the read-back at field 1 rely on.
    const bool fields = layer && OGR_L_CreateField(layer, id, TRUE) == OGRERR_NONE &&
                        OGR_L_CreateField(layer, depth, TRUE) == OGRERR_NONE;
    // OGR_L_CreateField copies the definition, so both are destroyed here whether or not creation
    // succeeded.
    OGR_Fld_Destroy(id);
    OGR_Fld_Destroy(depth);
    if (!fields) {
        error = QuietGdal::Explain("cannot create the contour layer");
        vector.reset();
        if (geopackage)
            TakeMemoryFile(name);
        return result;
    }

    char interval[64];
    // %.17g keeps every digit of the double, so the generator gets exactly `step`.
    std::snprintf(interval, sizeof interval, "LEVEL_INTERVAL=%.17g", step);
    // The generator takes nodata only from its options, not from the band.
    char noData[64];
    std::snprintf(noData, sizeof noData, "NODATA=%.9g", static_cast<double>(DepthGrid::kNoDepth));
    const char* options[] = {interval, "ID_FIELD=0", "ELEV_FIELD=1", noData, nullptr};
    // One transaction: a GeoPackage commits each feature on its own otherwise
    // (a memory layer has no transactions).
    const bool transaction = GDALDatasetStartTransaction(vector.get(), FALSE) == OGRERR_NONE;
    CPLErr made = GDALContourGenerateEx(GDALGetRasterBand(raster.get(), 1), layer,
                                        const_cast<char**>(options), nullptr, nullptr);
    // A failed commit counts as a contouring failure, because the lines may not all be written.
    if (transaction && GDALDatasetCommitTransaction(vector.get()) != OGRERR_NONE)
        made = CE_Failure;
    if (made != CE_None) {
        error = QuietGdal::Explain("contouring failed");
        vector.reset();
        if (geopackage)
            TakeMemoryFile(name);
        return result;
    }

    OGR_L_ResetReading(layer);
    for (OGRFeatureH feature; (feature = OGR_L_GetNextFeature(layer)) != nullptr;) {
        ContourLine line;
        // Field 1 is the elevation field filled by the generator, that is the contour's depth.
        line.depth = OGR_F_GetFieldAsDouble(feature, 1);
        if (OGRGeometryH geometry = OGR_F_GetGeometryRef(feature)) {
            const int n = OGR_G_GetPointCount(geometry);
            line.points.reserve(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                line.points.emplace_back(OGR_G_GetX(geometry, i), OGR_G_GetY(geometry, i));
        }
        OGR_F_Destroy(feature);
        // A feature with no geometry or only one point yields no line.
        if (line.points.size() >= 2)
            result.lines.push_back(std::move(line));
    }
    // The dataset must close before TakeMemoryFile, or the GeoPackage bytes would be incomplete.
    vector.reset();  // closing writes the GeoPackage
    if (geopackage)
        result.geopackage = TakeMemoryFile(name);
    return result;
}
