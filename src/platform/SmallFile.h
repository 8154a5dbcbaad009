#pragma once
// A small text file read whole: the events file beside a log, a tide table.
// Only a regular file is read (a FIFO is refused at once instead of waited
// on), and no more than kMaxSmallFileBytes, so a link to a device or a huge
// file never fills memory.

#include <string>

inline constexpr long long kMaxSmallFileBytes = 16 << 20;

// The file's bytes, or why they could not be had (`why` set). A file that
// does not exist sets `missing` too.
std::string ReadSmallFile(const std::string& path, bool& missing, std::string& why);
