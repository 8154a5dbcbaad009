/*
 * GDAL setup shared by the survey code: driver registration done once, a scope that silences
 * GDAL's printing and turns its last message into our error text, the UTM coordinate system of an
 * EPSG code, and unique /vsimem/ names with a call that takes such a file's bytes and deletes it.
 */
#include "survey/GdalSession.h"

#include <atomic>
#include <mutex>

#include <cpl_vsi.h>
#include <unistd.h>

void InitGdal()
{
    static std::once_flag once;
    // call_once ensures that concurrent first calls register the drivers only once.
    std::call_once(once, [] { GDALAllRegister(); });
}

QuietGdal::QuietGdal()
{
    InitGdal();
    // Clearing the last error means Explain reports only errors raised inside this scope. Scopes
    // can nest, because each destructor pops only its own handler.
    CPLPushErrorHandler(CPLQuietErrorHandler);
    CPLErrorReset();
}

QuietGdal::~QuietGdal()
{
    CPLPopErrorHandler();
}

std::string QuietGdal::Explain(const std::string& what)
{
    const char* reason = CPLGetLastErrorMsg();
    if (reason == nullptr || *reason == '\0')
        return what;
    return what + ": " + reason;
}

GdalSrs UtmSrs(int epsg)
{
    GdalSrs srs(OSRNewSpatialReference(nullptr));
    if (!srs || OSRImportFromEPSG(srs.get(), epsg) != OGRERR_NONE)
        return nullptr;
    // Traditional GIS order keeps coordinates as easting, northing, even where EPSG defines the
    // axes in another order.
    OSRSetAxisMappingStrategy(srs.get(), OAMS_TRADITIONAL_GIS_ORDER);
    return srs;
}

std::string MemoryFileName(const std::string& ending)
{
    static std::atomic<unsigned> counter{0};
    // The atomic counter gives each call a new number, even across threads.
    return "/vsimem/pelagrix-survey-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter++) + ending;
}

std::string TakeMemoryFile(const std::string& name)
{
    vsi_l_offset size = 0;
    // With FALSE GDAL keeps the buffer, so the bytes are copied out before the unlink removes the
    // file.
    GByte* data = VSIGetMemFileBuffer(name.c_str(), &size, FALSE);
    std::string bytes;
    if (data)
        bytes.assign(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
    VSIUnlink(name.c_str());
    return bytes;
}

void SetMetadataItems(GDALDatasetH dataset, const std::vector<std::string>& items)
{
    for (const std::string& item : items) {
        // Only the first '=' splits, so a value may itself contain '='; an item without one
        // becomes a key with an empty value.
        const size_t eq = item.find('=');
        GDALSetMetadataItem(dataset, item.substr(0, eq).c_str(),
                            eq == std::string::npos ? "" : item.substr(eq + 1).c_str(), nullptr);
    }
}
