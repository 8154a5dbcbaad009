/*
 * Asks the file system how much space a folder has free and builds the low-space warning from it.
 */
#include "logging/DiskSpace.h"

#include <sys/statvfs.h>

bool FreeBytesFor(const std::string& folder, uint64_t& freeBytes)
{
    struct statvfs fs {};
    if (::statvfs(folder.c_str(), &fs) != 0)
        return false;
    // f_bavail counts the blocks left to unprivileged users, in units of f_frsize.
    freeBytes = static_cast<uint64_t>(fs.f_bavail) * static_cast<uint64_t>(fs.f_frsize);
    return true;
}

std::string LowDiskLine(const std::string& folder, uint64_t freeBytes, uint64_t thresholdBytes)
{
    if (freeBytes >= thresholdBytes)
        return {};
    // Whole MB by integer division: 150,999,999 bytes shows as 150.
    return ">> Low disk space: " + std::to_string(freeBytes / 1000000) +
           " MB free for the data folder " + folder + " (logging goes on).\r\n";
}
