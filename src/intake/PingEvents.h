#pragma once
// What the ping stream sets off outside the intake: the data log, the
// window's controls and console, the readouts, the NMEA output, the depth
// alarm, the echogram's redraw and a playback's pace. The ping processor
// calls these at the points of the stream where they happen; the window
// implements them.

#include <cstdint>
#include <string>
#include <string_view>

class PingEvents {
public:
    virtual ~PingEvents() = default;

    // ---- where the lines come from ---------------------------------------------
    // True while lines come from the instrument rather than from a played file.
    virtual bool Live() const = 0;
    // Each line the processor takes, before anything else is done with it
    // (the data log keeps the instrument's lines).
    virtual void LineTaken(const char* line, int32_t length) = 0;
    // The local standard time of day now, in seconds, as the data log's
    // "#TimeLocal" stamps carry it: the time a live ping is shown with.
    virtual double SecondsOfDayNow() const = 0;
    // The simple altimeter's backlog guard: all but the newest bytes of the
    // instrument's stream are given up (a gap).
    virtual void TrimBacklog() = 0;

    // ---- lines shown -------------------------------------------------------------
    virtual void GpsSentence(const char* line) = 0;
    // A line the instrument sent of its own, not part of a ping.
    virtual void InstrumentReply(std::string_view line) = 0;
    virtual void ConsoleLine(const std::string& text) = 0;
    // True when each echosounder ping writes its debug text to the console.
    virtual bool DebugTextShown() const = 0;

    // ---- the window's controls ---------------------------------------------------
    // The progress bar over a ping: its start, a step per 500 samples, its end.
    virtual void PingProgressStart() = 0;
    virtual void PingProgressStep() = 0;
    virtual void PingProgressEnd() = 0;
    virtual void DeviceLabel(const std::string& text) = 0;
    virtual void TvgModeLabel(const std::string& text) = 0;
    // A re-read of the device parameters waits for the next whole header.
    virtual bool RereadPending() const = 0;
    // That header is complete: the parameter controls show it.
    virtual void HeaderReread() = 0;

    // ---- each ping -----------------------------------------------------------------
    // The ping's header is read (its "##DataStart"): the report line.
    virtual void PingHeaderRead() = 0;
    // The parameter record holds the ping's sensors and altitude.
    virtual void SensorsUpdated() = 0;
    // The ping `counter` (number `pingNumber`) is in the store with its time.
    virtual void PingStored(int32_t counter, int32_t pingNumber) = 0;
    // The ping is complete: its NMEA sentences, the depth alarm, the depth
    // figure.
    virtual void PingCompleted() = 0;
    // The echogram is drawn again and shown.
    virtual void Redraw() = 0;
    // A live ping came too soon after the last redraw: it is drawn a moment
    // later unless another redraw comes first.
    virtual void RedrawSoon() {}

    // ---- a playback's pace -----------------------------------------------------------
    // Whether a played echosounder ping is drawn (every fifth at the normal
    // pace, at most every 100 ms faster).
    virtual bool PlayedRedrawDue(int32_t counter, int64_t nowMs) = 0;
    // The wait after a played ping: `normalMs` by the chosen speed, or at the
    // recording's pace from its stamp (`secondsOfDay`, -1 without one).
    virtual int32_t PlayedPingWait(int32_t normalMs, double secondsOfDay) = 0;
    // Step mode: the processor halts after each ping until a step is taken,
    // or until the wait ends (the operator leaves, stops or seeks).
    virtual bool Stepping() const = 0;
    virtual bool TakeStep() = 0;
    virtual bool StepWaitEnds() const = 0;
};
