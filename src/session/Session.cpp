#include "session/Session.h"

#include <algorithm>
#include <string>

#include "intake/DataGap.h"
#include "intake/PingRows.h"
#include "logging/TimeStamp.h"
#include "platform/OperatorReport.h"
#include "serial/CCommPort.h"
#include "serial/RingSource.h"

Session::Session(OperatorReport& report, Pacer& pacer)
    : m_Processor(m_Intake, m_Pings, m_Generator,
                  PingProcessor::Links{*this, *this, *this, m_Publisher, report, pacer}),
      m_Log(report)
{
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
    if (m_Log.GpsLogState() == 2)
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
