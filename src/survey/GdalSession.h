#pragma once
// What every use of GDAL here shares: the drivers registered once, GDAL's
// own messages kept off the terminal while a step runs (its last error
// becomes our message instead), and owners for GDAL's handles.

#include <memory>
#include <string>
#include <vector>

#include <cpl_error.h>
#include <gdal.h>
#include <ogr_srs_api.h>

// Registers GDAL's drivers the first time it is called.
void InitGdal();

// While alive, GDAL's errors and warnings go nowhere; LastError() gives the
// text of the newest error since it was made.
class QuietGdal {
public:
    QuietGdal();
    ~QuietGdal();
    QuietGdal(const QuietGdal&) = delete;
    QuietGdal& operator=(const QuietGdal&) = delete;
    // "what: GDAL's reason" or just "what" when GDAL gave none.
    static std::string Explain(const std::string& what);
};

struct GdalDatasetCloser {
    void operator()(GDALDatasetH h) const { GDALClose(h); }
};
using GdalDataset = std::unique_ptr<void, GdalDatasetCloser>;

struct GdalSrsCloser {
    void operator()(OGRSpatialReferenceH h) const { OSRDestroySpatialReference(h); }
};
using GdalSrs = std::unique_ptr<void, GdalSrsCloser>;

// The WGS 84 UTM system of an EPSG code, axes in easting, northing order.
GdalSrs UtmSrs(int epsg);

// A /vsimem/ name no other call of this process uses.
std::string MemoryFileName(const std::string& ending);

// The bytes of a /vsimem/ file, and the file removed.
std::string TakeMemoryFile(const std::string& name);

// Sets "KEY=VALUE" items as the dataset's metadata (a GeoTIFF's tags, a
// GeoPackage's metadata table).
void SetMetadataItems(GDALDatasetH dataset, const std::vector<std::string>& items);
