#pragma once
// The ping stream rules that do not need the window: which branch a line
// takes, and how the echosounder stream's marker lines move its state. The
// live processor and the data log exporter both follow them.

#include <cstdint>
#include <string_view>

enum class LineRoute {
    None,                 // the line makes no ping and stores nothing
    NmeaAltimeterPing,    // a DBT (or, before any DBT, a DPT) sentence
    SimpleAltimeterPing,  // a plain altitude line
    Echosounder,          // a line of the echosounder stream
};

// The branch of a line (terminator included) after its header parse, by the
// output mode: 3 takes DBT, and DPT until a DBT was seen; 1 takes lines with
// neither "$" nor "#" as altitudes; everything else is the echosounder stream.
LineRoute RouteLine(std::string_view line, int32_t outputMode, int32_t dbtSeen);

// Where the echosounder stream stands in a ping: idle, its "#Range" seen,
// its samples under way, or complete.
enum class PingPhase { Idle, Header, Samples, Complete };
// Where it stands in a ping's header: none, after "#Device", after the
// "##DataStart" that follows it.
enum class HeaderPhase { None, Device, DataStart };

// The echosounder stream state of the processor.
struct EchoStreamState {
    PingPhase pingState = PingPhase::Idle;
    HeaderPhase headerState = HeaderPhase::None;
    int32_t samplesInRow = 0; // slots filled in the current row
    int32_t lastPingSamples = 0;
};

// What the marker tests of one line found.
struct EchoMarkers {
    bool device = false;      // "#Device"
    bool dataStart = false;   // "##DataStart"
    bool dataStartText = false;  // "#DataStart"
    bool rowStarted = false;  // this line began a ping's samples (slot count reset)
    bool pingEnded = false;   // "##DataEnd" completed a ping

    bool Any() const { return device || dataStart || dataStartText || rowStarted || pingEnded; }
};

// Applies the marker lines to `state`: "#Device" starts a header and
// "##DataStart" after it ends it; "#Range" starts a ping; "##DataStart" then
// starts its samples (no slots filled); "##DataEnd" during the samples
// completes the ping (its slot count kept).
// Lines without "#" change nothing.
EchoMarkers StepEchoStream(std::string_view line, EchoStreamState& state);

// True while the line is to be stored as a sample (the "##DataStart" line
// that starts a ping is stored too, as 0).
inline bool StoresSample(const EchoStreamState& state)
{
    return state.pingState == PingPhase::Samples;
}

// Whether a line of the instrument's stream is an answer of its own (the
// "#info" reply, "#OK range 4000") rather than part of a ping: outside a
// ping and its header before and after the line, not a header key or sensor
// sentence (`taken`), not a marker or time stamp, with at least one letter
// (a bare number is a sample of a ping whose start was missed).
bool IsInstrumentReply(std::string_view line, const EchoStreamState& before,
                       const EchoStreamState& after, bool taken);
