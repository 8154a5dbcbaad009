#include "session/Session.h"

#include <algorithm>
#include <string>

#include "intake/DataGap.h"
#include "intake/PingRows.h"
#include "intake/ReceiveDispatch.h"
#include "logging/TimeStamp.h"
#include "platform/OperatorReport.h"
#include "serial/CCommPort.h"
#include "serial/RingSource.h"

Session::Session(OperatorReport& report, Pacer& pacer)
    : m_Report(report),
      m_Processor(m_Intake, m_Pings, m_Generator,
                  PingProcessor::Links{*this, *this, *this, m_Publisher, report, pacer}),
      m_Log(report),
      m_Sequence({m_Link, m_Connection, m_Commands, m_Intake, m_Gps, m_Log, m_Playback, report}),
      m_Loop({m_Log, m_Intake, m_Processor, m_Playback, m_Connection, report, pacer})
{
}

namespace {

// Empties a ring holding more than kBacklogLimit bytes and reports it; the
// count of bytes discarded, 0 when it kept them. `endedAtLineEnd`: whether
// the discarded bytes ended a line.
int32_t DiscardBacklog(OperatorReport& report, CCommPort& channel, int32_t waiting,
                       const char* format, bool& endedAtLineEnd)
{
    endedAtLineEnd = false;
    if (waiting <= kBacklogLimit)
        return 0;
    const int32_t discarded = channel.DiscardAllQueued(endedAtLineEnd);
    report.ReportLineInstead("buffer:", BacklogMessage(format, waiting));
    return discarded;
}

}  // namespace

bool Session::TakeArrivedBytes()
{
    // Both rings are read below whatever channel announced; bytes stored
    // from here on bring a fresh announcement.
    m_Link.Device().AcknowledgeDataArrived();
    m_Link.Gps().AcknowledgeDataArrived();
    const int32_t backlog = m_Link.Device().QueueUsed();
    m_Intake.SetDeviceBacklog(backlog);
    // Bytes the watch thread could not store (the ring was full) leave a hole
    // after what waited then, but bytes stored since the count was taken
    // follow it: what waits goes too, so the stream resumes after the hole
    // instead of splicing across it.
    // Where the discarded bytes end a line the next line starts clean;
    // otherwise its start went with them and it is dropped.
    const int64_t dropped = m_Link.Device().TakeDroppedBytes();
    bool endedAtLineEnd = false;
    int64_t discarded = 0;
    if (dropped > 0 && backlog <= kBacklogLimit) {
        discarded = m_Link.Device().DiscardAllQueued(endedAtLineEnd);
        // Where the hole lies among them is not known: resume after a LF.
        endedAtLineEnd = false;
    } else {
        discarded = DiscardBacklog(m_Report, m_Link.Device(), backlog, kDeviceBacklogFormat,
                                   endedAtLineEnd);
    }
    if ((discarded > 0 || dropped > 0) && !m_Playback.Running())
        NoteDeviceGap(dropped + discarded, !endedAtLineEnd);
    bool gpsEnded = false;
    // A hole in the GPS stream takes what waits and the sentence under way
    // with it; the ring stores again once the count is taken.
    if (m_Link.Gps().TakeDroppedBytes() > 0) {
        m_Link.Gps().DiscardAllQueued(gpsEnded);
        m_Gps.ResetLine();
    }
    DiscardBacklog(m_Report, m_Link.Gps(), m_Link.Gps().QueueUsed(), kGpsBacklogFormat, gpsEnded);

    m_Commands.SetEchoCommands(false);
    bool turnedAway = false;
    {
        // What this arrival brings goes to the data log in one write, and
        // the listeners know where its lines begin and end (the progress bar
        // takes only the last of its steps).
        DataLog::Batch batch(m_Log);
        m_Publisher.LinesArriving();
        turnedAway = AssembleDeviceLines();
        m_Publisher.LinesTaken();
    }
    m_Commands.SetEchoCommands(false);
    TakeGpsBytes();
    m_Commands.SetEchoCommands(true);
    return turnedAway;
}

bool Session::AssembleDeviceLines()
{
    // An arrival handled inside ProcessLine's waits would assemble into the
    // buffer the outer call is still cutting (and the outer call would then
    // wipe that partial line): its bytes wait for the next announcement.
    // While a file plays back, the buffer is the playback's.
    if (m_Playback.Running())
        return false;
    RingSource source{m_Link.Device()};
    return m_Intake.Assemble(source, [this] {
        if (DropLineAfterGap())
            return;
        m_Intake.ShowLineToProbe();
        ProcessLine();
    });
}

// Only lines from the instrument are logged, never played-back ones; lines
// that arrive while the connect sequence still sends the parameters belong
// to the new log as well.
void Session::LineTaken(const char* line, int32_t length)
{
    if (m_Log.IsActive() && m_Log.IsOpen() && LiveIntake())
        m_Log.WriteRawRecord(line, length, m_Connection.GpsPort() != 0);
}

// By the data log's own rule (the standard time the "#TimeLocal" stamps
// carry), so a live ping reads the time its played-back record will show.
double Session::SecondsOfDayNow() const
{
    const WallClockReading now = ReadWallClock();
    const int64_t local = LocalStandardSeconds(now.seconds);
    return static_cast<double>(((local % 86400) + 86400) % 86400) + now.milliseconds / 1000.0;
}

void Session::TrimBacklog()
{
    CCommPort& device = m_Link.Device();
    const int32_t waiting = device.QueueUsed();
    if (waiting > kBacklogTrimAbove) {
        device.KeepNewest(kBacklogTrimKeep);
        NoteDeviceGap(waiting - device.QueueUsed(), true);
    }
}

bool Session::PlayedRedrawDue(int32_t counter, int64_t nowMs)
{
    return m_Playback.RedrawDue(counter, nowMs);
}

int32_t Session::PlayedPingWait(int32_t normalMs, double secondsOfDay)
{
    return m_Playback.PingWait(normalMs, secondsOfDay);
}

bool Session::Stepping() const
{
    return m_Playback.Stepping();
}

bool Session::TakeStep()
{
    return m_Playback.TakeStep();
}

bool Session::StepWaitEnds() const
{
    return m_Connection.Leaving() || m_Playback.StopPending() || m_Playback.SeekPending();
}

int Session::TakeGpsBytes()
{
    if (m_Connection.GpsPort() <= 0)
        return 0;
    if (m_Log.GpsLogState() == DataLog::GpsBlock::Taking)
        return m_Link.Gps().QueueUsed();

    RingSource source{m_Link.Gps()};
    return m_Gps.Assemble(source, [this](const char* line, int32_t length) {
        m_Log.AppendGpsLine(line, length);
        m_Publisher.GpsSentence(line);
    });
}

// Bytes of the instrument's stream that never reach the intake: the backlog
// guard empties the ring, the ring was full when a chunk came, or the simple
// altimeter keeps only the newest bytes. The ping under way is abandoned (not
// stored, drawn, reported or sent as complete), the stream resumes at the next
// line start, and the data log gets one record "#DataGap N bytes discarded"
// between the lines before and after the gap, so no ping in the log is spliced
// from two pings and no line fragment is taken for a sample.
void Session::NoteDeviceGap(int64_t bytes, bool lineCut)
{
    // The partial line gathered before the gap goes with it. Where the lost
    // bytes ended a line, the next line starts clean and the gap is recorded
    // at once; otherwise with the line after it.
    const bool recordNow = m_Intake.Gap().Note(
        std::max<int64_t>(bytes, 0) + std::max<int32_t>(m_Intake.LineLength(), 0), lineCut);
    m_Intake.RestartLine();
    AbandonPing();
    if (recordNow)
        WriteGapRecord();
}

bool Session::DropLineAfterGap()
{
    if (!m_Intake.Gap().Pending())
        return false;
    // This line lost its start in the gap; the next one starts clean.
    m_Intake.Gap().AddDroppedLine(m_Intake.LineLength());
    m_Intake.DropLine();
    WriteGapRecord();
    return true;
}

void Session::WriteGapRecord()
{
    const int64_t bytes = m_Intake.Gap().Close();
    if (m_Log.IsActive() && m_Log.IsOpen() && LiveIntake()) {
        const std::string record = DataGapRecord(bytes);
        m_Log.WriteRawRecord(record.data(), static_cast<int32_t>(record.size()),
                             m_Connection.GpsPort() != 0);
    }
}
