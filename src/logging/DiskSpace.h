#pragma once
// Free space for the data logs: how much the file system of a folder still
// offers this user, and the warning when that is little.

#include <cstdint>
#include <string>

// Bytes an unprivileged writer may still use in the file system holding
// `folder`; false when the folder cannot be examined.
bool FreeBytesFor(const std::string& folder, uint64_t& freeBytes);

// ">> Low disk space: 150 MB free for the data folder /x/ (logging goes on).\r\n"
// when `freeBytes` is below `thresholdBytes`; empty otherwise. MB are 10^6 bytes.
std::string LowDiskLine(const std::string& folder, uint64_t freeBytes, uint64_t thresholdBytes);
