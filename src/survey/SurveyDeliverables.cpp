/*
 * Turns a finished depth grid and its soundings into the optional deliverables. The XYZ rows go
 * straight into a TextOutput buffer. The GeoPackage and the BAG are built by GDAL in a /vsimem/
 * memory file inside a QuietGdal scope, then the dataset is closed so GDAL writes the file, and
 * the file is taken back as a byte string. On failure the result is an empty string and `error` is
 * filled. Fail is the common exit for steps that have already named a memory file.
 */
#include "survey/SurveyDeliverables.h"

#include <cmath>
#include <cstdio>

#include <cpl_string.h>
#include <ogr_api.h>

#include "intake/RecordTime.h"
#include "survey/GdalSession.h"

namespace {

// BAG's own nodata value, which readers expect in both bands.
constexpr float kBagNoData = 1.0e6f;

// Deleters that let unique_ptr free each OGR feature and point geometry on every way out of the
// sounding loop, including the early return when a write fails.
struct FeatureCloser {
    void operator()(OGRFeatureH f) const { OGR_F_Destroy(f); }
};
struct GeometryCloser {
    void operator()(OGRGeometryH g) const { OGR_G_DestroyGeometry(g); }
};

// Drops the /vsimem/ file of a failed step.
std::string Fail(const std::string& name, const std::string& what, std::string& error)
{
    error = QuietGdal::Explain(what);
    // The bytes taken here are thrown away, which removes the half-made file from /vsimem/.
    TakeMemoryFile(name);
    return {};
}

}  // namespace

void AppendXyzRows(const DepthGrid& grid, TextOutput& out)
{
    const GridGeometry& g = grid.geometry;
    // A UTM row such as "500000.000 5500000.000 12.345\n" is about 31 characters, well inside 96.
    char row[96];
    for (int r = 0; r < g.rows; ++r) {
        for (int c = 0; c < g.cols; ++c) {
            const float depth = grid.At(c, r);
            // Empty cells hold kNoDepth and give no row, so a grid with no filled cell adds
            // nothing.
            if (depth == DepthGrid::kNoDepth)
                continue;
            const int n = std::snprintf(row, sizeof row, "%.3f %.3f %.3f\n", g.CentreEasting(c),
                                        g.CentreNorthing(r), static_cast<double>(depth));
            out.Buffer().append(row, static_cast<size_t>(n));
        }
        // The buffer's size is checked once per row, not once per cell.
        out.FlushIfLarge();
    }
}

std::string VerticalDatumProblem(const std::string& name)
{
    // size() counts bytes, so a UTF-8 name with multibyte characters reaches the 80 limit with
    // fewer characters.
    if (name.empty() || name.size() > 80)
        return "--datum wants a name of 1 to 80 characters";
    // Quotes and brackets would break the quoted WKT that DepthBag builds from the name, and <, >
    // and & are XML markup. Bytes of 0x80 and above pass, so UTF-8 names are accepted.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '"' || c == '[' || c == ']' || c == '<' || c == '>' ||
            c == '&')
            return "--datum wants a name without control characters, quotes, brackets, <, > or &";
    return {};
}

std::string SoundingsGeoPackage(const std::vector<Sounding>& soundings,
                                const std::vector<std::string>& logs, int epsg, double draft,
                                const std::vector<std::string>& metadata, std::string& error)
{
    QuietGdal quiet;
    const std::string name = MemoryFileName(".gpkg");
    GDALDriverH driver = GDALGetDriverByName("GPKG");
    // With no GPKG driver the dataset is null, and this is reported the same way as a failed
    // create.
    GdalDataset ds(driver ? GDALCreate(driver, name.c_str(), 0, 0, 0, GDT_Unknown, nullptr)
                          : nullptr);
    GdalSrs srs = UtmSrs(epsg);
    if (!ds || !srs)
        return Fail(name, "cannot create the soundings GeoPackage", error);
    SetMetadataItems(ds.get(), metadata);
    OGRLayerH layer = GDALDatasetCreateLayer(ds.get(), "soundings", srs.get(), wkbPoint, nullptr);
    const struct {
        const char* name;
        OGRFieldType type;
        OGRFieldSubType subtype;
    } fields[] = {
        {"time_utc", OFTDateTime, OFSTNone},     {"log", OFTString, OFSTNone},
        {"ping", OFTInteger64, OFSTNone},        {"depth_m", OFTReal, OFSTNone},
        {"rejected", OFTInteger, OFSTBoolean},   {"altitude_m", OFTReal, OFSTNone},
        {"sound_speed_factor", OFTReal, OFSTNone}, {"draft_m", OFTReal, OFSTNone},
        {"water_level_m", OFTReal, OFSTNone},    {"fix_age_s", OFTReal, OFSTNone},
    };
    // Fields are created in the table's order, and the loop stops at the first one GDAL refuses.
    // The feature code below addresses them by position: 0 is time_utc and 9 is fix_age_s.
    bool made = layer != nullptr;
    for (const auto& f : fields) {
        if (!made)
            break;
        OGRFieldDefnH field = OGR_Fld_Create(f.name, f.type);
        OGR_Fld_SetSubType(field, f.subtype);
        made = OGR_L_CreateField(layer, field, TRUE) == OGRERR_NONE;
        OGR_Fld_Destroy(field);
    }
    if (!made) {
        // The dataset is closed before Fail takes the memory file.
        ds.reset();
        return Fail(name, "cannot create the soundings layer", error);
    }
    // One transaction: a GeoPackage commits each feature on its own otherwise.
    const bool transaction = GDALDatasetStartTransaction(ds.get(), FALSE) == OGRERR_NONE;
    OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
    for (const Sounding& s : soundings) {
        std::unique_ptr<void, FeatureCloser> feature(OGR_F_Create(definition));
        std::unique_ptr<void, GeometryCloser> point(OGR_G_CreateGeometry(wkbPoint));
        OGR_G_SetPoint_2D(point.get(), 0, s.easting, s.northing);
        OGR_F_SetGeometry(feature.get(), point.get());
        const RecordTime t = RecordTimeAt(s.t);
        OGR_F_SetFieldDateTimeEx(feature.get(), 0, t.year, t.month, t.day, t.hour, t.minute,
                                 static_cast<float>(t.second + t.hundredths / 100.0), 100);
        // s.log indexes `logs`, so each sounding's log number must be below logs.size().
        OGR_F_SetFieldString(feature.get(), 1, logs[static_cast<size_t>(s.log)].c_str());
        OGR_F_SetFieldInteger64(feature.get(), 2, s.ping);
        OGR_F_SetFieldDouble(feature.get(), 3, s.depth);
        OGR_F_SetFieldInteger(feature.get(), 4, s.rejected ? 1 : 0);
        // These five values fill fields 5 to 9 in this order. A value that is not finite is stored
        // as null, not as a number.
        const double figures[] = {s.altitude, s.speedFactor, draft, s.waterLevel, s.fixAge};
        for (int k = 0; k < 5; ++k) {
            if (std::isfinite(figures[k]))
                OGR_F_SetFieldDouble(feature.get(), 5 + k, figures[k]);
            else
                OGR_F_SetFieldNull(feature.get(), 5 + k);
        }
        if (OGR_L_CreateFeature(layer, feature.get()) != OGRERR_NONE) {
            if (transaction)
                GDALDatasetRollbackTransaction(ds.get());
            ds.reset();
            return Fail(name, "cannot write the soundings GeoPackage", error);
        }
    }
    if (transaction && GDALDatasetCommitTransaction(ds.get()) != OGRERR_NONE) {
        ds.reset();
        return Fail(name, "cannot write the soundings GeoPackage", error);
    }
    ds.reset();  // closing writes the file
    return TakeMemoryFile(name);
}

std::string DepthBag(const DepthGrid& grid, const std::vector<float>& uncertainty, int epsg,
                     const std::string& datum, const std::string& description,
                     std::string& error)
{
    QuietGdal quiet;
    const GridGeometry& g = grid.geometry;
    GDALDriverH mem = GDALGetDriverByName("MEM");
    GDALDriverH bag = GDALGetDriverByName("BAG");
    // Checked first, so no memory raster is made when it could never be copied.
    if (!bag) {
        error = "GDAL has no BAG driver";
        return {};
    }
    // Two Float32 bands in memory: band 1 is the elevation and band 2 the uncertainty. The MEM
    // driver needs no file name.
    GdalDataset source(mem ? GDALCreate(mem, "", g.cols, g.rows, 2, GDT_Float32, nullptr) : nullptr);
    GdalSrs srs = UtmSrs(epsg);
    if (!source || !srs || GDALSetSpatialRef(source.get(), srs.get()) != CE_None ||
        uncertainty.size() != grid.depth.size()) {
        error = QuietGdal::Explain("no memory raster in EPSG:" + std::to_string(epsg));
        return {};
    }
    // A north-up transform: the origin is the grid's north-west corner and each row steps one cell
    // south, so row 0 is the northern row.
    double transform[6] = {g.west, g.cell, 0.0, g.north, 0.0, -g.cell};
    GDALSetGeoTransform(source.get(), transform);
    std::vector<float> values(grid.depth.size());
    for (int b = 0; b < 2; ++b) {
        for (size_t i = 0; i < values.size(); ++i) {
            const float depth = grid.depth[i];
            // Empty cells get BAG's nodata in both bands. A filled cell's depth of 4.2 m becomes
            // an elevation of -4.2 in band 1, and band 2 takes its uncertainty.
            values[i] = depth == DepthGrid::kNoDepth ? kBagNoData : b == 0 ? -depth : uncertainty[i];
        }
        GDALRasterBandH band = GDALGetRasterBand(source.get(), b + 1);
        GDALSetRasterNoDataValue(band, kBagNoData);
        if (GDALRasterIO(band, GF_Write, 0, 0, g.cols, g.rows, values.data(), g.cols, g.rows,
                         GDT_Float32, 0, 0) != CE_None) {
            error = QuietGdal::Explain("cannot fill the memory raster");
            return {};
        }
    }
    // Swapping with an empty vector frees the staging buffer before GDAL makes its copy.
    std::vector<float>().swap(values);
    // The datum is a vertical system with its axis up, as the elevation is.
    const std::string vertical = "VAR_VERT_WKT=VERT_CS[\"" + datum + "\",VERT_DATUM[\"" + datum +
                                 "\",2005],UNIT[\"metre\",1],AXIS[\"Gravity-related height\",UP]]";
    // Escaped for XML because the abstract is written into the BAG's XML metadata.
    char* escaped = CPLEscapeString(description.c_str(), -1, CPLES_XML);
    const std::string abstract = std::string("VAR_ABSTRACT=") + escaped;
    CPLFree(escaped);
    const char* options[] = {vertical.c_str(), abstract.c_str(), nullptr};
    const std::string name = MemoryFileName(".bag");
    GdalDataset copy(GDALCreateCopy(bag, name.c_str(), source.get(), FALSE,
                                    const_cast<char**>(options), nullptr, nullptr));
    if (!copy)
        return Fail(name, "cannot make the BAG", error);
    copy.reset();  // closing writes the file
    std::string bytes = TakeMemoryFile(name);
    // A copy that succeeded but left no bytes is still treated as a failure.
    if (bytes.empty())
        error = "cannot make the BAG: GDAL wrote no bytes";
    return bytes;
}
