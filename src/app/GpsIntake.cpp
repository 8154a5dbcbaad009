// GPS intake: the GPS ring's bytes become lines for the GPS log block and the
// GPS panel, which shows the latest nine sentences.

#include "app/CVessaDlg.h"
#include "serial/CCommPort.h"
#include "serial/RingSource.h"
#include "ui/ControlTable.h"

int CVessaDlg::TakeGpsBytes()
{
    if (m_Connection.GpsPort() <= 0)
        return 0;
    if (m_Log.GpsLogState() == 2)
        return m_Link.Gps().QueueUsed();

    RingSource source{m_Link.Gps()};
    return m_GpsIntake.Assemble(source, [this](const char* line, int32_t length) {
        m_Log.AppendGpsLine(line, length);
        ShowGpsLine(line);
    });
}

void CVessaDlg::ShowGpsLine(const char* line)
{
    ForwardGpsNmea(line);
    NoteGpsPosition(line);
    SetControlText(Id::GpsPanel, m_GpsIntake.ShowLine(line));
}

void CVessaDlg::ClearGpsPanel()
{
    SetControlText(Id::GpsPanel, m_GpsIntake.ClearPanel());
}
