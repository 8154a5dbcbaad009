/*
 * Marks a line that holds a "#" or a "$", then takes the ordered first steps on it. A gap record
 * ends the steps, a line passed over after a gap ends them too, and otherwise header fields are
 * read and the output mode gives the line its branch.
 */
#include "intake/LineSteps.h"

#include <cstring>

bool IsMarkedLine(std::string_view line)
{
    return std::memchr(line.data(), '#', line.size()) != nullptr ||
           std::memchr(line.data(), '$', line.size()) != nullptr;
}

LineSteps TakeLineSteps(std::string_view line, bool marked, LineStepState state)
{
    LineSteps steps;
    if (marked) {
        steps.gapRecord = ParseDataGapRecord(line);
        if (steps.gapRecord)
            return steps;
    }
    // A passed-over line skips the header parse, so the cut ping's remains cannot change the
    // record or dbtSeen.
    if (state.resume.PassesOver(line, state.params.OutputMode, state.dbtSeen)) {
        steps.passedOver = true;
        return steps;
    }
    if (marked)
        steps.header = ParseHeaderFields(line, state.params, state.dbtSeen);
    steps.route = RouteLine(line, state.params.OutputMode, state.dbtSeen);
    return steps;
}
