#pragma once
// The event marks kept beside a data log (logging/EventMarks.h), read for
// its export. A log without an events file is the usual case: no marks and
// nothing to say. A file that cannot be read, is too large for one, or is
// not an events file gives no marks and one problem, so the export goes on
// without them.

#include <string>
#include <vector>

#include "logging/EventMarks.h"

struct LogEvents {
    std::string path;  // where the events file of the log is looked for
    std::vector<EventMark> marks;
    std::string problem;  // "events file PATH: WHY; exported without event marks"
};

LogEvents ReadLogEvents(const std::string& input);
