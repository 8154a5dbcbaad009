/*
 * Builds a ping processor over its own DeviceIntake, PingStore and TestSignalGenerator, with
 * RecordedEvents answering every host interface it calls back and RecordedPacer taking its waits.
 * Feed puts one line into the intake and then runs ProcessLine once, so each line is processed
 * before the next one is put. RecordedEvents appends each notification to log as a string in call
 * order. Its public flags decide what the processor is told, such as whether the stream is live,
 * stepping, or has a played wait. Row, Slots and FillRow read and seed the store's rows by ping
 * number, wrapping over 1000 rows.
 */
#pragma once
// A fresh ping processor over its own intake, ping store and generator, with
// a host that records what the stream sets off and a pacer that records the
// waits (and can act inside them, as the window's events would).

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "intake/DeviceIntake.h"
#include "intake/LineSink.h"
#include "intake/PingListener.h"
#include "intake/PingRequests.h"
#include "intake/PlaybackPace.h"
#include "intake/PingProcessor.h"
#include "intake/PingStore.h"
#include "intake/TestSignalGenerator.h"
#include "platform/OperatorReport.h"
#include "platform/Pacer.h"

// Each event as one entry ("completed", "redraw", "device: ..."), in order.
class RecordedEvents final : public LineSink,
                             public PlaybackPace,
                             public PingRequests,
                             public PingListener,
                             public OperatorReport {
public:
    bool live = true;
    bool debugText = false;
    bool rereadPending = false;
    bool stepping = false;
    bool stepTaken = false;
    bool stepWaitEnds = false;
    bool playedRedrawDue = false;
    int32_t playedWaitMs = -1;  // -1: the normal wait the processor asks for
    // Returned as the time of day for live pings, so a test can compare a stored ping's
    // secondsOfDay with it.
    double now = 3600.0;
    std::vector<std::string> log;
    std::vector<std::string> linesTaken;
    std::string console;
    std::vector<double> playedStamps;

    bool Live() const override { return live; }
    void LineTaken(const char* line, int32_t length) override
    {
        linesTaken.emplace_back(line, static_cast<size_t>(length));
    }
    double SecondsOfDayNow() const override { return now; }
    void TrimBacklog() override { log.push_back("trim"); }
    void GpsSentence(const char* line) override { log.push_back(std::string("gps: ") + line); }
    void InstrumentReply(std::string_view line) override
    {
        log.push_back("reply: " + std::string(line));
    }
    void ReportLine(const std::string& text) override { console += text; }
    void ReportMessage(const std::string&, const std::string& text) override { console += text; }
    bool DebugTextShown() const override { return debugText; }
    void PingProgressStart() override { log.push_back("progress start"); }
    void PingProgressStep() override { log.push_back("progress step"); }
    void PingProgressEnd() override { log.push_back("progress end"); }
    void DeviceLabel(const std::string& text) override { log.push_back("device:" + text); }
    void TvgModeLabel(const std::string& text) override { log.push_back("tvg:" + text); }
    bool RereadPending() const override { return rereadPending; }
    void HeaderReread() override
    {
        log.push_back("header reread");
        // Clearing the request here makes a second complete header produce no further entry: one
        // reread per request.
        rereadPending = false;
    }
    void PingHeaderRead() override { log.push_back("header read"); }
    void SensorsUpdated() override { log.push_back("sensors"); }
    void PingStored(int32_t counter, int32_t pingNumber) override
    {
        log.push_back("stored " + std::to_string(counter) + " #" + std::to_string(pingNumber));
    }
    void PingCompleted(const CompletedPing&) override { log.push_back("completed"); }
    void Redraw() override { log.push_back("redraw"); }
    void RedrawSoon() override { log.push_back("redraw soon"); }
    // Both arguments are ignored; a test sets playedRedrawDue directly to choose whether a played
    // ping is drawn.
    bool PlayedRedrawDue(int32_t, int64_t) override { return playedRedrawDue; }
    int32_t PlayedPingWait(int32_t normalMs, double secondsOfDay) override
    {
        // Every stamp handed over is kept, so a test can check the decoded recorded time, such as
        // 3*3600 + 4*60 + 5.06.
        playedStamps.push_back(secondsOfDay);
        // Any negative playedWaitMs passes the processor's own normal wait back unchanged, for
        // example 50 ms for an echosounder ping or 30 ms for an altimeter ping.
        return playedWaitMs < 0 ? normalMs : playedWaitMs;
    }
    bool Stepping() const override { return stepping; }
    bool TakeStep() override
    {
        const bool taken = stepTaken;
        // The flag is consumed, so one setting of stepTaken releases exactly one step.
        stepTaken = false;
        return taken;
    }
    bool StepWaitEnds() const override { return stepWaitEnds; }

    size_t Count(const std::string& entry) const
    {
        return static_cast<size_t>(std::count(log.begin(), log.end(), entry));
    }
};

class RecordedPacer final : public Pacer {
public:
    std::vector<int32_t> waits;
    // Runs inside each wait, as events handled during a pumping delay.
    std::function<void()> during;

    void Wait(int32_t ms) override
    {
        // No real time passes, so a step-mode wait loop ends only when during sets a flag that
        // stops it.
        waits.push_back(ms);
        if (during)
            during();
    }
};

class ProcessorTest : public ::testing::Test {
protected:
    DeviceIntake intake;
    PingStore pings;
    TestSignalGenerator generator;
    RecordedEvents events;
    RecordedPacer pacer;
    // Declared after the members it refers to, so those are constructed first. events fills the
    // first five interface slots and pacer the last.
    PingProcessor processor{intake, pings, generator, {events, events, events, events, events, pacer}};

    // One line as the line assembly hands it over: bytes, LF included.
    void Feed(const std::string& line)
    {
        intake.PutLine(line);
        processor.ProcessLine();
    }

    void FeedAll(std::initializer_list<std::string> lines)
    {
        // CR LF is appended to each line, so callers pass bare text.
        for (const std::string& line : lines)
            Feed(line + "\r\n");
    }

    // Maps any ping number, negative ones included, into 0..999; for example, -3 gives ((-3 %
    // 1000) + 1000) % 1000 = 997.
    static int32_t RowIndex(int32_t ping) { return ((ping % 1000) + 1000) % 1000; }
    int32_t* Row(int32_t ping) { return pings.Rows()[RowIndex(ping)]; }
    std::vector<int32_t> Slots(int32_t ping, int from, int count)
    {
        // Returns a copy of count slots starting at slot from, taken from the row that ping maps
        // to.
        return {Row(ping) + from, Row(ping) + from + count};
    }
    void FillRow(int32_t ping, int32_t value)
    {
        std::fill(Row(ping), Row(ping) + kPingHistorySlots, value);
        // Tells the store that the row was written, as it would be after a ping, so the seeded
        // values count as earlier data.
        pings.MarkRowWritten(RowIndex(ping));
    }
};
