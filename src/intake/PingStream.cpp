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
        state.headerState = HeaderPhase::Device;
    marks.dataStart = Contains(line, "##DataStart");
    if (marks.dataStart && state.headerState == HeaderPhase::Device)
        state.headerState = HeaderPhase::DataStart;
    marks.dataStartText = marks.dataStart || Contains(line, "#DataStart");
    if (Contains(line, "#Range"))
        state.pingState = PingPhase::Header;
    if (marks.dataStart && state.pingState == PingPhase::Header) {
        state.pingState = PingPhase::Samples;
        state.samplesInRow = 0;
        marks.rowStarted = true;
    }
    if (state.pingState == PingPhase::Samples && Contains(line, "##DataEnd")) {
        state.pingState = PingPhase::Complete;
        state.lastPingSamples = state.samplesInRow;
        marks.pingEnded = true;
    }
    return marks;
}

bool IsInstrumentReply(std::string_view line, const EchoStreamState& before,
                       const EchoStreamState& after, bool taken)
{
    if (taken || before.pingState != PingPhase::Idle || after.pingState != PingPhase::Idle ||
        before.headerState == HeaderPhase::Device || after.headerState == HeaderPhase::Device)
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
