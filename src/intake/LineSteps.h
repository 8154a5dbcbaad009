#pragma once
// The steps every line of the instrument's stream takes first, whether it
// arrives live, is played back or is exported: a "#DataGap" record ends the
// ping under way; after a gap the cut ping's remains are passed over; header
// keys and sensor sentences go into the parameter record; then the output
// mode gives the line its branch. The live processor and the exporter act on
// the outcome each in their own way, so the two never take a line apart
// differently.

#include <cstdint>
#include <optional>
#include <string_view>

#include "intake/DataGap.h"
#include "intake/DeviceParams.h"
#include "intake/HeaderFields.h"
#include "intake/PingStream.h"

struct LineSteps {
    // The line is a gap record: the count of bytes the gap lost. No other
    // step was taken.
    std::optional<int64_t> gapRecord;
    // The line belongs to a ping a gap cut; no other step was taken.
    bool passedOver = false;
    HeaderLineKind header = HeaderLineKind::Unrecognised;
    LineRoute route = LineRoute::None;
};

// What the steps read and move: the parameter record, whether a DBT sentence
// was seen, and the resume after a gap.
struct LineStepState {
    DeviceParamsRecord& params;
    int32_t& dbtSeen;
    GapResume& resume;
};

// A line as taken from the line buffer, read in one pass: its text up to the
// first NUL, and whether that holds a "#" (a marker or header line) or a "$"
// (a sentence); only such lines are records or change a header field, the
// others only take their branch. Lines are a few bytes long: one loop costs
// less than three library scans.
struct ScannedLine {
    std::string_view text;
    bool hash = false;
    bool dollar = false;
    bool Marked() const { return hash || dollar; }
};

inline ScannedLine ScanLine(const char* line, size_t length)
{
    ScannedLine scanned;
    size_t n = 0;
    for (; n < length && line[n] != '\0'; ++n) {
        scanned.hash |= line[n] == '#';
        scanned.dollar |= line[n] == '$';
    }
    scanned.text = std::string_view(line, n);
    return scanned;
}

// The steps for `line` (terminator included, up to its first NUL). Inline:
// every sample line of every ping takes them.
inline LineSteps TakeLineSteps(std::string_view line, bool marked, LineStepState state)
{
    LineSteps steps;
    if (marked) {
        steps.gapRecord = ParseDataGapRecord(line);
        if (steps.gapRecord)
            return steps;
    }
    if (state.resume.PassesOver(line, state.params.OutputMode, state.dbtSeen)) {
        steps.passedOver = true;
        return steps;
    }
    if (marked)
        steps.header = ParseHeaderFields(line, state.params, state.dbtSeen);
    steps.route = RouteLine(line, state.params.OutputMode, state.dbtSeen);
    return steps;
}
