// GPS intake: the GPS ring's bytes become lines for the GPS log block and the
// GPS panel, which shows the latest nine sentences.

#include "app/CVessaDlg.h"
#include "intake/GpsPanel.h"
#include "intake/LineAssembly.h"
#include "serial/CCommPort.h"
#include "serial/RingSource.h"
#include "ui/ControlTable.h"

int CVessaDlg::TakeGpsBytes()
{
    if (m_GpsPort <= 0)
        return 0;
    if (m_Log.GpsLogState() == 2)
        return m_Link.Gps().QueueUsed();

    // GPS lines are cut by the instrument's rule; each goes straight on, so
    // none waits and the byte count is not kept.
    int32_t ready = 0;
    int32_t taken = 0;
    RingSource source{m_Link.Gps()};
    return AssembleLines(source, LineAssemblyState{m_GpsLineBuf, m_GpsLinePos, ready, taken}, [&] {
        // The buffer has room for the NUL after a line of the longest length.
        m_GpsLineBuf[m_GpsLinePos] = '\0';
        m_Log.AppendGpsLine(m_GpsLineBuf, m_GpsLinePos);
        ready = 0;
        ShowGpsLine(m_GpsLineBuf);
    });
}

void CVessaDlg::ShowGpsLine(const char* line)
{
    ForwardGpsNmea(line);
    ScrollGpsPanel(m_GpsPanelLines, line);
    SetControlText(Id::GpsPanel, JoinGpsPanel(m_GpsPanelLines));
}

void CVessaDlg::ClearGpsPanel()
{
    for (std::string& line : m_GpsPanelLines)
        line.assign(1, '\n');
    SetControlText(Id::GpsPanel, JoinGpsPanel(m_GpsPanelLines));
}
