/*
 * Finds the events file of a log and parses it strictly. A missing file yields empty marks with no
 * problem; a read or parse failure yields one problem text and keeps only the marks the parser
 * returned.
 */
#include "export/LogEvents.h"

#include "platform/SmallFile.h"


LogEvents ReadLogEvents(const std::string& input)
{
    LogEvents events;
    events.path = EventsPathFor(input);
    bool missing = false;
    std::string why;
    const std::string text = ReadSmallFile(events.path, missing, why);
    if (missing)
        return events;
    // Only a file read without error is parsed; a read failure skips the parser.
    if (why.empty()) {
        EventsCsvCheck check = ParseEventsCsvStrictly(text);
        events.marks = std::move(check.marks);
        why = std::move(check.problem);
    }
    if (!why.empty())
        events.problem = "events file " + events.path + ": " + why + "; exported without event marks";
    return events;
}
