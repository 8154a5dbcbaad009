// Bytes of the instrument's stream that never reach the intake: the backlog
// guard empties the ring, the ring was full when a chunk came, or the simple
// altimeter keeps only the newest bytes. The ping under way is abandoned (not
// stored, drawn, reported or sent as complete), the stream resumes at the next
// line start, and the data log gets one record "#DataGap N bytes discarded"
// between the lines before and after the gap, so no ping in the log is spliced
// from two pings and no line fragment is taken for a sample.

#include <algorithm>
#include <string>

#include "app/CVessaDlg.h"
#include "intake/DataGap.h"

void CVessaDlg::NoteDeviceGap(int64_t bytes, bool lineCut)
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

void CVessaDlg::AbandonPing()
{
    m_Processor.AbandonPing();
}

bool CVessaDlg::DropLineAfterGap()
{
    if (!m_Intake.Gap().Pending())
        return false;
    // This line lost its start in the gap; the next one starts clean.
    m_Intake.Gap().AddDroppedLine(m_Intake.LineLength());
    m_Intake.DropLine();
    WriteGapRecord();
    return true;
}

void CVessaDlg::WriteGapRecord()
{
    const int64_t bytes = m_Intake.Gap().Close();
    if (m_Log.IsActive() && m_Log.IsOpen() && LiveIntake()) {
        const std::string record = DataGapRecord(bytes);
        m_Log.WriteRawRecord(record.data(), static_cast<int32_t>(record.size()), m_Connection.GpsPort() != 0);
    }
}
