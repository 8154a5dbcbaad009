#include "intake/PingProcessor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "intake/DataGap.h"
#include "intake/DebugText.h"
#include "intake/DeviceIntake.h"
#include "intake/LineSteps.h"
#include "intake/LineSink.h"
#include "intake/PingListener.h"
#include "intake/PingRequests.h"
#include "intake/PlaybackPace.h"
#include "intake/PingRows.h"
#include "intake/PingStore.h"
#include "intake/PingStream.h"
#include "intake/RecordTime.h"
#include "intake/RedrawClock.h"
#include "intake/TestSignalGenerator.h"
#include "platform/OperatorReport.h"
#include "platform/Pacer.h"
#include "platform/SteadyClock.h"

void PingProcessor::SetLiveRedrawPace(RedrawPace pace)
{
    if (pace == m_LivePace)
        return;
    m_LivePace = pace;
    // The clocks count in the new pace's unit from the next ping on.
    m_Intake.LastRedrawEcho() = 0;
    m_Intake.LastRedrawNmea() = 0;
    m_Intake.LastRedrawSimple() = 0;
}

// Live only: a ping that comes too soon after the last redraw is drawn a
// moment later, so the newest ping is never left undrawn.
void PingProcessor::RedrawWhenDue(int64_t& clock)
{
    if (LiveRedrawDue(m_LivePace, clock))
        m_Listener.Redraw();
    else if (m_LivePace == RedrawPace::EachPing)
        m_Listener.RedrawSoon();
}

// In step mode the processor halts after each ping until a step releases it,
// or the operator leaving, a stop or a seek ends the wait. The clock is
// zeroed so the next ping redraws at once.
void PingProcessor::StepWait(int64_t& clock)
{
    if (!m_Pace.Stepping())
        return;
    clock = 0;
    m_Pacer.Wait(10);
    while (m_Pace.Stepping()) {
        if (m_Pace.TakeStep())
            break;
        if (m_Pace.StepWaitEnds())
            break;
        clock = 0;
        m_Pacer.Wait(10);
    }
}

// The wait after a played ping: by the chosen speed, or at the recording's
// own pace the time between this ping's stamp and the one before.
int32_t PingProcessor::PlayedPingDelay(int32_t normalMs)
{
    const std::optional<RecordTime> stamp = ParseRecordTime(m_Intake.Params().TimeLocal);
    return m_Pace.PlayedPingWait(normalMs, stamp ? SecondsOfDay(*stamp) : -1.0);
}

// Which ping the current row holds, for the pointer readout: live pings at
// the time they arrived, played ones at their recorded stamp.
void PingProcessor::NotePingInfo()
{
    const int32_t ping = m_Intake.LastPing();
    PingStore::PingInfo info;
    info.counter = ping;
    info.number = m_Intake.Params().Ping;
    if (m_Lines.Live())
        info.secondsOfDay = m_Lines.SecondsOfDayNow();
    else if (const std::optional<RecordTime> stamp = ParseRecordTime(m_Intake.Params().TimeLocal)) {
        // A ping without a stamp of its own still finds the one before it in
        // the record: the same time as the ping before is no time of its own.
        const double seconds = SecondsOfDay(*stamp);
        const PingStore::PingInfo before = m_Pings.InfoOf(PingRow(ping - 1));
        if (!(before.counter == ping - 1 && before.secondsOfDay == seconds))
            info.secondsOfDay = seconds;
    }
    m_Pings.SetPingInfo(PingRow(ping), info);
    m_Listener.PingStored(ping, info.number);
}

void PingProcessor::PublishCompleted()
{
    // The kept copy: the next ping's header lines change the live record
    // while listeners may still read this one.
    const DeviceParamsRecord* kept = m_Intake.CompletedParams();
    m_Listener.PingCompleted(CompletedPing{kept ? *kept : m_Intake.Params(), m_Intake.LastPing(),
                                           m_Lines.Live(), SteadyMilliseconds()});
}

void PingProcessor::FinishAltimeterPing(int64_t& clock)
{
    PublishCompleted();
    RedrawWhenDue(clock);
    // Only played pings are paced; live bytes never wait here.
    if (!m_Lines.Live())
        m_Pacer.Wait(PlayedPingDelay(30));
    StepWait(clock);
}

// The end of an altimeter ping whose marker is in its row: the row's scale,
// the ping numbers and the readout; then the branch's redraw and pacing.
void PingProcessor::FinishAltimeterRow(int64_t& clock)
{
    DeviceParamsRecord& p = m_Intake.Params();
    const int32_t row = PingRow(m_Intake.LastPing());
    m_Pings.MarkRowWritten(row);
    m_Pings.SetRowScale(row, AltimeterRowScale(p.Range_mm, p.NSamples));
    p.Ping = NextPingCount(p.Ping);
    NotePingInfo();
    m_Intake.CountPing();
    m_Intake.KeepCompletedParams();
    m_Listener.SensorsUpdated();
    FinishAltimeterPing(clock);
}

void PingProcessor::NmeaAltimeterPing()
{
    DeviceParamsRecord& p = m_Intake.Params();
    const int32_t ping = m_Intake.LastPing();
    p.Altitude_mm = m_Generator.AltimeterAltitude(ping, p.Altitude_mm);
    p.Range_mm = SanitisedRange(p.Range_mm);
    const int32_t slot = AltimeterSlot(p.Altitude_mm, p.Range_mm, p.NSamples, kNmeaSlotLimit);
    WriteNmeaAltimeterRow(m_Pings.Rows()[PingRow(ping)], slot);
    FinishAltimeterRow(m_Intake.LastRedrawNmea());
}

void PingProcessor::SimpleAltimeterPing(std::string_view line)
{
    DeviceParamsRecord& p = m_Intake.Params();
    p.Altitude_mm = static_cast<float>(SimpleAltimeterMetres(line) * 1000.0);
    p.Altitude_mm = m_Generator.AltimeterAltitude(m_Intake.LastPing(), p.Altitude_mm);
    // Keeps the display current when the instrument sends faster than it is
    // drawn.
    if (m_Lines.Live())
        m_Lines.TrimBacklog();
    m_Pings.ClearRow(PingRow(m_Intake.LastPing()));
    int32_t* row = m_Pings.Rows()[PingRow(m_Intake.LastPing())];
    p.Range_mm = SanitisedRange(p.Range_mm);
    WriteSimpleAltimeterMarker(
        row, AltimeterSlot(p.Altitude_mm, p.Range_mm, p.NSamples, kSimpleSlotLimit));
    FinishAltimeterRow(m_Intake.LastRedrawSimple());
}

void PingProcessor::EndOfEchosounderPing()
{
    if (m_Generator.Mode() != 0)
        m_Generator.EndOfPing(m_Pings, m_Intake);
    if (m_Requests.DebugTextShown()) {
        const PingDebugValues values{m_Intake.SamplesInRow(), m_Generator.AltLoc_mm(),
                                     m_Generator.MaxAmplitude(), m_Intake.LastPing()};
        for (const std::string& piece : PingDebugPieces(m_Intake.Params(), values))
            m_Report.ReportLine(piece);
    }
    m_Intake.KeepCompletedParams();
    m_Listener.SensorsUpdated();
    NotePingInfo();
    m_Intake.CountPing();
    m_Intake.PingTaken();
    PublishCompleted();

    // Live: by the live pace; playback: as the playback's pace says; every
    // ping in step mode.
    const bool live = m_Lines.Live();
    if (m_Pace.Stepping() ||
        (!live && m_Pace.PlayedRedrawDue(m_Intake.LastPing(), SteadyMilliseconds())))
        m_Listener.Redraw();
    else if (live)
        RedrawWhenDue(m_Intake.LastRedrawEcho());
    if (!live)
        m_Pacer.Wait(PlayedPingDelay(50));
    StepWait(m_Intake.LastRedrawEcho());
}

void PingProcessor::ShowTvgModeText()
{
    static constexpr const char* kTexts[] = {"Mode %d R    ", "Mode %d Theor", "Mode %d Spher",
                                             "Mode %d Flat "};
    const int32_t mode = m_Intake.Params().TVG_Mode;
    if (mode < 0 || mode > 3)
        return;
    char text[32];
    std::snprintf(text, sizeof text, kTexts[mode], mode);
    m_Listener.TvgModeLabel(text);
}

// The marker lines of the echosounder stream move the state by the shared
// rule; the window's part (progress bar, report line, device and TVG texts)
// follows as events.
void PingProcessor::EchosounderMarkers(const EchoMarkers& marks)
{
    if (marks.device) {
        m_Listener.PingProgressStart();
        m_Intake.Gap().Resume().NotePingStartLine();
    }
    // A ping's row starts empty at the ping's own scale, so nothing of the
    // ping that used the row before shows below the new data; at its end the
    // row knows how many slots it filled.
    const int32_t row = PingRow(m_Intake.LastPing());
    if (marks.rowStarted) {
        m_Pings.ClearRow(row);
        m_Pings.SetRowScale(row, EchoRowScale(m_Intake.Params(), kPingHistorySlots));
    }
    if (marks.pingEnded)
        m_Pings.SetRowScale(row, EchoRowScale(m_Intake.Params(), m_Intake.LastPingSamples()));
    if (marks.dataStart)
        m_Listener.PingHeaderRead();
    if (marks.dataStartText) {
        char text[48];
        std::snprintf(text, sizeof text, " Device: PelaGrix ID%04u",
                      static_cast<unsigned>(m_Intake.Params().DeviceID));
        m_Listener.DeviceLabel(text);
        // In playback only every fifth ping (or every ping in step mode)
        // shows its TVG mode.
        if (!m_Lines.Live() && (m_Intake.Params().Ping % 5 == 0 || m_Pace.Stepping()))
            ShowTvgModeText();
    }
    if (marks.pingEnded)
        m_Listener.PingProgressEnd();
}

inline void PingProcessor::EchosounderLine(std::string_view line, bool hasHash)
{
    // A sample line (no "#") holds no marker and moves nothing.
    if (const EchoMarkers marks = m_Intake.StepStream(line, hasHash); marks.Any())
        EchosounderMarkers(marks);

    // The parameter controls show the header of the first complete ping
    // after a re-read request.
    if (m_Intake.HeaderState() == HeaderPhase::DataStart && m_Requests.RereadPending()) {
        m_Listener.HeaderReread();
        m_Intake.HeaderShown();
    }

    if (m_Intake.PingState() == PingPhase::Samples) {
        if (m_Intake.SamplesInRow() % 500 == 0)
            m_Listener.PingProgressStep();
        const int32_t row = PingRow(m_Intake.LastPing());
        m_Intake.SetSamplesInRow(StoreSample(m_Pings.Rows()[row], m_Intake.SamplesInRow(),
                                             SampleValue(line), m_Intake.Params().Range_mm));
        m_Pings.MarkRowWritten(row, m_Intake.SamplesInRow());
    }
    if (m_Intake.PingState() == PingPhase::Complete)
        EndOfEchosounderPing();
}

void PingProcessor::AbandonPing()
{
    if (m_Intake.PingState() == PingPhase::Samples || m_Intake.PingState() == PingPhase::Complete)
        m_Pings.ClearRow(PingRow(m_Intake.LastPing()));
    m_Intake.AbandonPing();
}

void PingProcessor::ProcessLine()
{
    // A copy of its own: the line buffer is free for the next line at once,
    // and nested calls during the waits below cannot change this one.
    char line[kLineLimit];
    const int32_t n = m_Intake.TakeLine(line);
    if (n < 0)
        return;
    m_Lines.LineTaken(line, n);

    // The line as text: up to its first NUL, terminator included.
    const ScannedLine scanned = ScanLine(line, static_cast<size_t>(n));
    const std::string_view text = scanned.text;
    const LineSteps steps =
        TakeLineSteps(text, scanned.Marked(),
                      {m_Intake.Params(), m_Intake.DbtSeen(), m_Intake.Gap().Resume()});
    // A gap recorded in a played log ends the ping under way unfinished.
    if (steps.gapRecord) {
        if (m_Intake.PingState() == PingPhase::Samples)
            m_Report.ReportLine(">> " + std::string(text.substr(0, text.find('\r'))) +
                                 ": the ping under way is dropped.\r\n");
        AbandonPing();
        return;
    }
    // After a gap the remains of the ping it cut are passed over.
    if (steps.passedOver)
        return;
    if (steps.header == HeaderLineKind::GpsSentence)
        m_Listener.GpsSentence(line);
    const bool taken = steps.header != HeaderLineKind::Unrecognised;

    switch (steps.route) {
    case LineRoute::NmeaAltimeterPing:
        NmeaAltimeterPing();
        break;
    case LineRoute::SimpleAltimeterPing:
        SimpleAltimeterPing(text);
        break;
    case LineRoute::Echosounder: {
        const EchoStreamState before = m_Intake.Stream();
        EchosounderLine(text, scanned.hash);
        const EchoStreamState after = m_Intake.Stream();
        // The instrument's own answers are shown, live only (a played log's
        // are history).
        if (IsInstrumentReply(text, before, after, taken) && m_Lines.Live())
            m_Listener.InstrumentReply(text);
        break;
    }
    case LineRoute::None:
        break;
    }
}
