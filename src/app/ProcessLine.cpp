// The ping stream processor: every line from the instrument or from a played
// file updates the parameter record and becomes part of a ping row.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include <QWidget>

#include "app/CVessaDlg.h"
#include "platform/SteadyClock.h"
#include "intake/PingStore.h"
#include "intake/DataGap.h"
#include "intake/DebugText.h"
#include "intake/LineSteps.h"
#include "intake/PingRows.h"
#include "intake/PingStream.h"
#include "intake/RedrawClock.h"
#include "export/RecordTime.h"
#include "logging/TimeStamp.h"
#include "serial/CCommPort.h"
#include "ui/ControlTable.h"

namespace {

void Redraw(CVessaDlg& dlg)
{
    dlg.RenderEchogram();
    dlg.RequestDisplayRepaint();
}

void RedrawWhenDue(CVessaDlg& dlg, int64_t& clock)
{
    if (RedrawDue(RedrawClockSeconds(), clock))
        Redraw(dlg);
}

// In step mode the processor halts after each ping until STEP releases it,
// or STOP, a seek or quitting ends the wait. The clock is zeroed so the next ping
// redraws at once.
void StepWait(CVessaDlg& dlg, int64_t& clock)
{
    PlaybackState& playback = dlg.Playback();
    if (!playback.Stepping())
        return;
    clock = 0;
    dlg.PumpingDelay(10);
    while (playback.Stepping()) {
        if (playback.TakeStep())
            break;
        if (dlg.Connection().Leaving() || playback.StopPending() || playback.SeekPending())
            break;
        clock = 0;
        dlg.PumpingDelay(10);
    }
}

// The wait after a played ping: by the chosen speed, or at the recording's
// own pace the time between this ping's stamp and the one before.
int32_t PlayedPingDelay(CVessaDlg& dlg, int32_t normalMs)
{
    const std::optional<RecordTime> stamp = ParseRecordTime(dlg.Intake().Params().TimeLocal);
    return dlg.Playback().PingWait(normalMs, stamp ? SecondsOfDay(*stamp) : -1.0);
}

// The local time of day now, in seconds, by the data log's own rule (the
// standard time the "#TimeLocal" stamps carry), so a live ping reads the time
// its played-back record will show.
double LocalSecondsOfDayNow()
{
    const WallClockReading now = ReadWallClock();
    const int64_t local = now.seconds + StandardTimeBias();
    return static_cast<double>(((local % 86400) + 86400) % 86400) + now.milliseconds / 1000.0;
}

// Which ping the current row holds, for the pointer readout: live pings at
// the time they arrived, played ones at their recorded stamp.
void NotePingInfo(CVessaDlg& dlg)
{
    const DeviceIntake& intake = dlg.Intake();
    const int32_t ping = intake.LastPing();
    PingStore::PingInfo info;
    info.counter = ping;
    info.number = intake.Params().Ping;
    if (dlg.LiveIntake())
        info.secondsOfDay = LocalSecondsOfDayNow();
    else if (const std::optional<RecordTime> stamp = ParseRecordTime(intake.Params().TimeLocal)) {
        // A ping without a stamp of its own still finds the one before it in
        // the record: the same time as the ping before is no time of its own.
        const double seconds = SecondsOfDay(*stamp);
        const PingStore::PingInfo before = dlg.Pings().InfoOf(PingRow(ping - 1));
        if (!(before.counter == ping - 1 && before.secondsOfDay == seconds))
            info.secondsOfDay = seconds;
    }
    dlg.Pings().SetPingInfo(PingRow(ping), info);
    dlg.ShowPlayedEventMark(ping, info.number);
}

void FinishAltimeterPing(CVessaDlg& dlg, int64_t& clock)
{
    dlg.SendPingNmea();
    dlg.CheckDepthAlarm();
    dlg.Options().PingArrived(dlg.Intake().Params(), dlg.Intake().LastPing() != 0,
                              SteadyMilliseconds());
    RedrawWhenDue(dlg, clock);
    // Only played pings are paced; live bytes never wait here.
    if (!dlg.LiveIntake())
        dlg.PumpingDelay(PlayedPingDelay(dlg, 30));
    StepWait(dlg, clock);
}

// The end of an altimeter ping whose marker is in its row: the row's scale,
// the ping numbers and the readout; then the branch's redraw and pacing.
void FinishAltimeterRow(CVessaDlg& dlg, int64_t& clock)
{
    DeviceParamsRecord& p = dlg.Intake().Params();
    const int32_t row = PingRow(dlg.Intake().LastPing());
    dlg.Pings().MarkRowWritten(row);
    dlg.Pings().SetRowScale(row, AltimeterRowScale(p.Range_mm, p.NSamples));
    p.Ping = NextPingCount(p.Ping);
    NotePingInfo(dlg);
    dlg.Intake().CountPing();
    dlg.UpdateSensorReadout();
    FinishAltimeterPing(dlg, clock);
}

void NmeaAltimeterPing(CVessaDlg& dlg)
{
    DeviceParamsRecord& p = dlg.Intake().Params();
    const int32_t ping = dlg.Intake().LastPing();
    p.Altitude_mm = dlg.Generator().AltimeterAltitude(ping, p.Altitude_mm);
    p.Range_mm = SanitisedRange(p.Range_mm);
    const int32_t slot = AltimeterSlot(p.Altitude_mm, p.Range_mm, p.NSamples, kNmeaSlotLimit);
    WriteNmeaAltimeterRow(dlg.Pings().Rows()[PingRow(ping)], slot);
    FinishAltimeterRow(dlg, dlg.Intake().LastRedrawNmea());
}

// Keeps the display current when the instrument sends faster than it is
// drawn: all but the newest bytes of the instrument ring are skipped.
void TrimDeviceBacklog(CVessaDlg& dlg)
{
    CCommPort& device = dlg.Link().Device();
    const int32_t waiting = device.QueueUsed();
    if (waiting > kBacklogTrimAbove) {
        device.KeepNewest(kBacklogTrimKeep);
        dlg.NoteDeviceGap(waiting - device.QueueUsed(), true);
    }
}

void SimpleAltimeterPing(CVessaDlg& dlg, std::string_view line)
{
    DeviceParamsRecord& p = dlg.Intake().Params();
    p.Altitude_mm = static_cast<float>(SimpleAltimeterMetres(line) * 1000.0);
    p.Altitude_mm = dlg.Generator().AltimeterAltitude(dlg.Intake().LastPing(), p.Altitude_mm);
    if (dlg.LiveIntake())
        TrimDeviceBacklog(dlg);
    int32_t* row = dlg.Pings().Rows()[PingRow(dlg.Intake().LastPing())];
    std::fill(row, row + kPingHistorySlots, 0);
    p.Range_mm = SanitisedRange(p.Range_mm);
    WriteSimpleAltimeterMarker(
        row, AltimeterSlot(p.Altitude_mm, p.Range_mm, p.NSamples, kSimpleSlotLimit));
    FinishAltimeterRow(dlg, dlg.Intake().LastRedrawSimple());
}

void AppendDebugText(CVessaDlg& dlg)
{
    const PingDebugValues values{dlg.Intake().SamplesInRow(), dlg.Generator().AltLoc_mm(),
                                 dlg.Generator().MaxAmplitude(), dlg.Intake().LastPing()};
    for (const std::string& piece : PingDebugPieces(dlg.Intake().Params(), values))
        dlg.ConsoleAppend(piece);
}

void EndOfEchosounderPing(CVessaDlg& dlg)
{
    if (dlg.Generator().Mode() != 0)
        dlg.Generator().EndOfPing(dlg.Pings(), dlg.Intake());
    if (dlg.Switches().DebugButtons() == 1)
        AppendDebugText(dlg);
    dlg.UpdateSensorReadout();
    NotePingInfo(dlg);
    dlg.Intake().CountPing();
    dlg.Intake().PingTaken();
    dlg.SendPingNmea();
    dlg.CheckDepthAlarm();
    dlg.Options().PingArrived(dlg.Intake().Params(), dlg.Intake().LastPing() != 0,
                              SteadyMilliseconds());

    // Live: at most once per two seconds; playback: every fifth ping at the
    // normal pace, at most every 100 ms faster.
    bool redraw = dlg.LiveIntake()
                      ? RedrawDue(RedrawClockSeconds(), dlg.Intake().LastRedrawEcho())
                      : dlg.Playback().RedrawDue(dlg.Intake().LastPing(), SteadyMilliseconds());
    if (dlg.Playback().Stepping())
        redraw = true;
    if (redraw)
        Redraw(dlg);
    if (!dlg.LiveIntake())
        dlg.PumpingDelay(PlayedPingDelay(dlg, 50));
    StepWait(dlg, dlg.Intake().LastRedrawEcho());
}

void ShowTvgModeText(CVessaDlg& dlg)
{
    static constexpr const char* kTexts[] = {"Mode %d R    ", "Mode %d Theor", "Mode %d Spher",
                                             "Mode %d Flat "};
    const int32_t mode = dlg.Intake().Params().TVG_Mode;
    if (mode < 0 || mode > 3)
        return;
    char text[32];
    std::snprintf(text, sizeof text, kTexts[mode], mode);
    dlg.SetControlText(Id::TvgMode, text);
}

// The marker lines of the echosounder stream move the state by the shared
// rule; the window's part (progress bar, report line, device and TVG texts)
// follows here.
void EchosounderMarkers(CVessaDlg& dlg, std::string_view line)
{
    DeviceIntake& intake = dlg.Intake();
    const EchoMarkers marks = intake.StepStream(line);

    if (marks.device) {
        dlg.SetProgressRange(100);
        intake.Gap().Resume().NotePingStartLine();
    }
    // A ping's row starts empty at the ping's own scale, so nothing of the
    // ping that used the row before shows below the new data; at its end the
    // row knows how many slots it filled.
    const int32_t row = PingRow(intake.LastPing());
    if (marks.rowStarted) {
        int32_t* values = dlg.Pings().Rows()[row];
        std::fill(values, values + kPingHistorySlots, 0);
        dlg.Pings().MarkRowWritten(row);
        dlg.Pings().SetRowScale(row, EchoRowScale(intake.Params(), kPingHistorySlots));
    }
    if (marks.pingEnded)
        dlg.Pings().SetRowScale(row, EchoRowScale(intake.Params(), intake.LastPingSamples()));
    if (marks.dataStart && dlg.Report().IsOpen())
        dlg.WriteReportLine();
    // In playback only every fifth ping (or every ping in step mode) is shown.
    const bool display =
        dlg.LiveIntake() || intake.Params().Ping % 5 == 0 || dlg.Playback().Stepping();
    if (marks.dataStartText) {
        char text[48];
        std::snprintf(text, sizeof text, " Device: PelaGrix ID%04u",
                      static_cast<unsigned>(intake.Params().DeviceID));
        dlg.SetControlText(Id::DeviceLabel, text);
        if (display && !dlg.LiveIntake())
            ShowTvgModeText(dlg);
    }
    if (marks.pingEnded && dlg.ProgressCount().HasRange())
        dlg.SetProgressFull();
}

void EchosounderLine(CVessaDlg& dlg, std::string_view line)
{
    EchosounderMarkers(dlg, line);

    // The parameter controls show the header of the first complete ping
    // after a re-read request.
    DeviceIntake& intake = dlg.Intake();
    if (dlg.Commands().RereadPending() && intake.HeaderState() == 2) {
        dlg.ShowDeviceParams();
        dlg.EnableParameterControls(true);
        intake.HeaderShown();
        dlg.Commands().SetRereadPending(false);
    }

    if (intake.PingState() == 2) {
        if (intake.SamplesInRow() % 500 == 0)
            dlg.ProgressStep();
        const int32_t row = PingRow(intake.LastPing());
        intake.SetSamplesInRow(StoreSample(dlg.Pings().Rows()[row], intake.SamplesInRow(),
                                           SampleValue(line), intake.Params().Range_mm));
        dlg.Pings().MarkRowWritten(row);
    }
    if (intake.PingState() == 3)
        EndOfEchosounderPing(dlg);
}

}  // namespace

void CVessaDlg::ProcessLine()
{
    // A copy of its own: the line buffer is free for the next line at once,
    // and nested calls during the delays below cannot change this one.
    char line[kLineLimit];
    const int32_t n = m_Intake.TakeLine(line);
    if (n < 0)
        return;

    // Only lines from the instrument are logged, never played-back ones;
    // lines that arrive while the connect sequence still sends the
    // parameters belong to the new log as well.
    if (m_Log.IsActive() && m_Log.IsOpen() && LiveIntake())
        m_Log.WriteRawRecord(line, n, m_Connection.GpsPort() != 0);

    // The line as text: up to its first NUL, terminator included.
    const std::string_view text(line, strnlen(line, static_cast<size_t>(n)));
    const LineSteps steps =
        TakeLineSteps(text, IsMarkedLine(text),
                      {m_Intake.Params(), m_Intake.DbtSeen(), m_Intake.Gap().Resume()});
    // A gap recorded in a played log ends the ping under way unfinished.
    if (steps.gapRecord) {
        if (m_Intake.PingState() == 2)
            ConsoleAppend(">> " + std::string(text.substr(0, text.find('\r'))) +
                          ": the ping under way is dropped.\r\n");
        AbandonPing();
        return;
    }
    // After a gap the remains of the ping it cut are passed over.
    if (steps.passedOver)
        return;
    if (steps.header == HeaderLineKind::GpsSentence)
        ShowGpsLine(line);
    const bool taken = steps.header != HeaderLineKind::Unrecognised;

    switch (steps.route) {
    case LineRoute::NmeaAltimeterPing:
        NmeaAltimeterPing(*this);
        break;
    case LineRoute::SimpleAltimeterPing:
        SimpleAltimeterPing(*this, text);
        break;
    case LineRoute::Echosounder: {
        const EchoStreamState before = m_Intake.Stream();
        EchosounderLine(*this, text);
        const EchoStreamState after = m_Intake.Stream();
        // The instrument's own answers are shown, live only (a played log's
        // are history).
        if (LiveIntake() && IsInstrumentReply(text, before, after, taken))
            ShowInstrumentReply(text);
        break;
    }
    case LineRoute::None:
        break;
    }
}
