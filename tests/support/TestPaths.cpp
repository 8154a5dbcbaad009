/*
 * Finds the build and source folders from the environment, and for the source falls back to the
 * CMake cache's Pelagrix_SOURCE_DIR entry.
 */
#include "support/TestPaths.h"

#include <cstdlib>

#include "support/TextLines.h"

std::string BuildDir()
{
    const char* build = std::getenv("PELAGRIX_BUILD_DIR");
    return build && *build ? build : ".";
}

std::string SourceDir()
{
    if (const char* source = std::getenv("PELAGRIX_SOURCE_DIR"); source && *source)
        return source;
    const std::string cache = ReadWholeFile(BuildDir() + "/CMakeCache.txt");
    const std::string key = "Pelagrix_SOURCE_DIR:STATIC=";
    const size_t at = cache.find(key);
    if (at == std::string::npos)
        return {};
    // The value runs to the line's LF, or to the end of the file when no LF follows.
    return cache.substr(at + key.size(), cache.find('\n', at) - at - key.size());
}

std::string SampleLogPath()
{
    return SourceDir() + "/examples/sample-fixed500-gps.log";
}
