#include "intake/PingStream.h"

#include "platform/TextSearch.h"

LineRoute RouteLine(std::string_view line, int32_t outputMode, int32_t dbtSeen)
{
    switch (outputMode) {
    case 3:
        if (Contains(line, "DBT") || (dbtSeen == 0 && Contains(line, "DPT")))
            return LineRoute::NmeaAltimeterPing;
        return LineRoute::None;
    case 1:
        if (line.find_first_of("$#") == std::string_view::npos)
            return LineRoute::SimpleAltimeterPing;
        return LineRoute::Echosounder;
    default:
        return LineRoute::Echosounder;
    }
}

EchoMarkers StepEchoStream(std::string_view line, EchoStreamState& state)
{
    EchoMarkers marks;
    // Every marker contains "#", so a sample line is passed with one search.
    if (line.find('#') == std::string_view::npos)
        return marks;
    marks.device = Contains(line, "#Device");
    if (marks.device)
        state.headerState = 1;
    marks.dataStart = Contains(line, "##DataStart");
    if (marks.dataStart && state.headerState == 1)
        state.headerState = 2;
    marks.dataStartText = marks.dataStart || Contains(line, "#DataStart");
    if (Contains(line, "#Range"))
        state.pingState = 1;
    if (marks.dataStart && state.pingState == 1) {
        state.pingState = 2;
        state.samplesInRow = 0;
        marks.rowStarted = true;
    }
    if (state.pingState == 2 && Contains(line, "##DataEnd")) {
        state.pingState = 3;
        state.lastPingSamples = state.samplesInRow;
        marks.pingEnded = true;
    }
    return marks;
}

bool IsInstrumentReply(std::string_view line, const EchoStreamState& before,
                       const EchoStreamState& after, bool taken)
{
    if (taken || before.pingState != 0 || after.pingState != 0 || before.headerState == 1 ||
        after.headerState == 1)
        return false;
    for (const char* marker : {"#Device", "#DataStart", "#DataEnd", "#Time"}) {
        if (Contains(line, marker))
            return false;
    }
    // An answer says something in words; a bare number outside a ping is a
    // sample of a ping whose start was missed (joined mid-ping, or after a
    // gap), and the console would fill with thousands of them.
    for (char c : line) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            return true;
    }
    return false;
}
