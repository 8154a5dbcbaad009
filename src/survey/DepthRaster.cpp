/*
 * Turns a depth grid into GDAL rasters. Each public function opens a QuietGdal scope, so GDAL
 * prints nothing and its last error text ends up in `error`. FloatDataset builds the common start:
 * a one-band Float32 MEM dataset placed from the grid geometry, with the no-depth value as nodata.
 * DepthDataset adds the UTM system to it, and HillShade feeds it the negated depths. DepthGeoTiff
 * builds its own three-band MEM dataset, copies it to a GeoTIFF under a /vsimem/ name and takes
 * the file's bytes back, removing the memory file whether the copy succeeds or fails.
 */
#include "survey/DepthRaster.h"

#include <cpl_string.h>
#include <gdal_utils.h>

namespace {

struct CslCloser {
    void operator()(char** list) const { CSLDestroy(list); }
};

// Lets a unique_ptr free the DEM options with GDAL's own function on every return path of
// HillShade.
struct DemOptionsCloser {
    void operator()(GDALDEMProcessingOptions* o) const { GDALDEMProcessingOptionsFree(o); }
};

// Makes a MEM dataset of g.cols × g.rows cells from `values`, which must hold that many floats
// row-major from the northern edge; returns null with `error` set on failure. The caller's
// QuietGdal scope must be alive so that Explain can add GDAL's reason.
GdalDataset FloatDataset(const GridGeometry& g, const float* values, std::string& error)
{
    GDALDriverH mem = GDALGetDriverByName("MEM");
    // A missing MEM driver and a failed create both end in the same null check below.
    GdalDataset ds(mem ? GDALCreate(mem, "", g.cols, g.rows, 1, GDT_Float32, nullptr) : nullptr);
    if (!ds) {
        error = QuietGdal::Explain("no memory raster");
        return nullptr;
    }
    // North-up geotransform: the origin is the grid's north-west corner, x grows one cell per
    // column and y falls one cell per row. Example: west 500000, north 6000000, cell 2 puts the
    // corner of column 3, row 1 at 500006, 5999998.
    double transform[6] = {g.west, g.cell, 0.0, g.north, 0.0, -g.cell};
    GDALSetGeoTransform(ds.get(), transform);
    GDALRasterBandH band = GDALGetRasterBand(ds.get(), 1);
    // Nodata is the grid's no-depth marker, so later GDAL steps such as hill shading pass over the
    // holes.
    GDALSetRasterNoDataValue(band, DepthGrid::kNoDepth);
    // With GF_Write the buffer is only read, which is why the const_cast is needed to fit GDAL's
    // non-const signature.
    if (GDALRasterIO(band, GF_Write, 0, 0, g.cols, g.rows, const_cast<float*>(values), g.cols,
                     g.rows, GDT_Float32, 0, 0) != CE_None) {
        error = QuietGdal::Explain("cannot fill the memory raster");
        return nullptr;
    }
    return ds;
}

}  // namespace

// The grid's depths in a memory dataset tagged with the EPSG code's UTM system, with the band
// named "depth" in metres. Returns null with `error` set when either the dataset or the coordinate
// system cannot be made.
GdalDataset DepthDataset(const DepthGrid& grid, int epsg, std::string& error)
{
    QuietGdal quiet;
    // grid.depth must have cols × rows values, because FloatDataset reads exactly that many.
    GdalDataset ds = FloatDataset(grid.geometry, grid.depth.data(), error);
    if (!ds)
        return nullptr;
    GdalSrs srs = UtmSrs(epsg);
    if (!srs || GDALSetSpatialRef(ds.get(), srs.get()) != CE_None) {
        error = QuietGdal::Explain("no coordinate system EPSG:" + std::to_string(epsg));
        return nullptr;
    }
    GDALRasterBandH band = GDALGetRasterBand(ds.get(), 1);
    GDALSetDescription(band, "depth");
    GDALSetRasterUnitType(band, "m");
    return ds;
}

// All three bands go into one MEM dataset, which is then copied to GTiff in /vsimem/; the result
// is the file's bytes, or an empty string with `error` set.
std::string DepthGeoTiff(const DepthGrid& grid, const std::vector<float>& uncertainty, int epsg,
                         const std::vector<std::string>& metadata, std::string& error)
{
    QuietGdal quiet;
    const GridGeometry& g = grid.geometry;
    GDALDriverH mem = GDALGetDriverByName("MEM");
    GdalDataset source(mem ? GDALCreate(mem, "", g.cols, g.rows, 3, GDT_Float32, nullptr) : nullptr);
    GdalSrs srs = UtmSrs(epsg);
    if (!source || !srs || GDALSetSpatialRef(source.get(), srs.get()) != CE_None) {
        error = QuietGdal::Explain("no memory raster in EPSG:" + std::to_string(epsg));
        return {};
    }
    double transform[6] = {g.west, g.cell, 0.0, g.north, 0.0, -g.cell};
    GDALSetGeoTransform(source.get(), transform);
    // Counts only where the grid has a depth, so every band has the same holes.
    std::vector<float> counts(grid.depth.size(), DepthGrid::kNoDepth);
    // Example: a cell with depth 4.2 and count 3 gets 3, a hole stays kNoDepth, and a depth cell
    // beyond the end of grid.count gets 0.
    for (size_t i = 0; i < counts.size(); ++i)
        if (grid.depth[i] != DepthGrid::kNoDepth)
            counts[i] = i < grid.count.size() ? grid.count[i] : 0.0f;
    // References to the three value arrays in band order 1 to 3, each with the description and
    // unit its band gets.
    const struct {
        const std::vector<float>& values;
        const char* description;
        const char* unit;
    } bands[] = {
        {grid.depth, "depth", "m"},
        {uncertainty, "uncertainty", "m"},
        {counts, "sounding count", ""},
    };
    for (int b = 0; b < 3; ++b) {
        GDALRasterBandH band = GDALGetRasterBand(source.get(), b + 1);
        GDALSetRasterNoDataValue(band, DepthGrid::kNoDepth);
        GDALSetDescription(band, bands[b].description);
        GDALSetRasterUnitType(band, bands[b].unit);
        // A band whose values do not match the grid's cell count fails here, before RasterIO could
        // read past the end of a short vector.
        if (bands[b].values.size() != grid.depth.size() ||
            GDALRasterIO(band, GF_Write, 0, 0, g.cols, g.rows,
                         const_cast<float*>(bands[b].values.data()), g.cols, g.rows, GDT_Float32,
                         0, 0) != CE_None) {
            error = QuietGdal::Explain("cannot fill the memory raster");
            return {};
        }
    }
    // Set on the source before the copy, so CreateCopy carries the items into the file.
    SetMetadataItems(source.get(), metadata);
    GDALDriverH gtiff = GDALGetDriverByName("GTiff");
    if (!gtiff) {
        error = "GDAL has no GeoTIFF driver";
        return {};
    }
    const std::string name = MemoryFileName(".tif");
    // Deflate with the floating-point predictor (3) suits the Float32 bands; TILED stores the file
    // in tiles rather than strips.
    const char* options[] = {"COMPRESS=DEFLATE", "PREDICTOR=3", "TILED=YES", nullptr};
    GdalDataset copy(GDALCreateCopy(gtiff, name.c_str(), source.get(), FALSE,
                                    const_cast<char**>(options), nullptr, nullptr));
    if (!copy) {
        // Removes whatever partial memory file the failed copy left behind, and discards its
        // bytes.
        TakeMemoryFile(name);
        error = QuietGdal::Explain("cannot make the GeoTIFF");
        return {};
    }
    copy.reset();  // closing writes the file
    return TakeMemoryFile(name);
}

// Shades the negated depths with GDAL's DEM processing into another MEM dataset, then reads its
// byte band back as cols × rows values, row-major; returns empty with `error` set on failure.
std::vector<unsigned char> HillShade(const DepthGrid& grid, std::string& error)
{
    const GridGeometry& g = grid.geometry;
    // Elevation is up: the sea floor at minus its depth.
    std::vector<float> elevation(grid.depth.size());
    for (size_t i = 0; i < elevation.size(); ++i)
        elevation[i] = grid.depth[i] == DepthGrid::kNoDepth ? DepthGrid::kNoDepth : -grid.depth[i];
    QuietGdal quiet;
    GdalDataset source = FloatDataset(g, elevation.data(), error);
    if (!source)
        return {};
    // The MEM dataset now holds its own copy of the elevations, so this buffer is released before
    // the shading runs.
    std::vector<float>().swap(elevation);
    // A sea floor is gentle: its relief is drawn twice as steep.
    const char* args[] = {"-of", "MEM", "-z", "2", "-compute_edges", nullptr};
    std::unique_ptr<GDALDEMProcessingOptions, DemOptionsCloser> options(
        GDALDEMProcessingOptionsNew(const_cast<char**>(args), nullptr));
    int usageError = 0;
    // GDAL sets usageError when the options are misused; only the null result is checked here.
    GdalDataset shade(options ? GDALDEMProcessing("", source.get(), "hillshade", nullptr,
                                                  options.get(), &usageError)
                              : nullptr);
    if (!shade) {
        error = QuietGdal::Explain("hill shading failed");
        return {};
    }
    // The product is taken in size_t, so a large grid does not overflow int.
    std::vector<unsigned char> values(static_cast<size_t>(g.cols) * g.rows);
    if (GDALRasterIO(GDALGetRasterBand(shade.get(), 1), GF_Read, 0, 0, g.cols, g.rows,
                     values.data(), g.cols, g.rows, GDT_Byte, 0, 0) != CE_None) {
        error = QuietGdal::Explain("cannot read the hill shading");
        return {};
    }
    return values;
}
