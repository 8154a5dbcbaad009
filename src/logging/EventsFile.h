#pragma once
// The events file beside a data log, read back for its playback: a regular
// file only (opened without blocking, so a FIFO or a device at the name is
// refused, never waited on or read without end), at most kMaxEventsBytes,
// read by the strict rules of ParseEventsCsvStrictly. A log without an
// events file is the usual case: no marks and nothing to say. Any other
// failure gives no marks and one problem.

#include <string>
#include <vector>

#include "logging/EventMarks.h"
#include "platform/SmallFile.h"

// Far above any events file the program writes (a mark is a line of some
// 100 bytes); a larger file is something else and is not read into memory.
inline constexpr long long kMaxEventsBytes = kMaxSmallFileBytes;

struct EventsFileRead {
    std::vector<EventMark> marks;
    // Why the file gives no marks ("is a folder", "line 4: ..."); empty when
    // it was read or is missing.
    std::string problem;
};

EventsFileRead ReadEventsFile(const std::string& eventsPath);
