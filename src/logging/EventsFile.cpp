/*
 * Reads the file through ReadSmallFile, then parses it strictly, keeping the read failure or the
 * first bad line as the problem.
 */
#include "logging/EventsFile.h"

#include "platform/SmallFile.h"

EventsFileRead ReadEventsFile(const std::string& eventsPath)
{
    EventsFileRead read;
    bool missing = false;
    std::string why;
    const std::string text = ReadSmallFile(eventsPath, missing, why);
    // No file: no marks, no problem.
    if (missing)
        return read;
    if (why.empty()) {
        EventsCsvCheck check = ParseEventsCsvStrictly(text);
        read.marks = std::move(check.marks);
        why = std::move(check.problem);
    }
    read.problem = std::move(why);
    return read;
}
