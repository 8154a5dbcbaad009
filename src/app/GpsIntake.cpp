// GPS intake: the GPS ring's bytes become lines for the GPS log block and the
// GPS panel, which shows the latest nine sentences.

#include "app/CVessaDlg.h"
#include "ui/ControlTable.h"

void CVessaDlg::ShowGpsLine(const char* line)
{
    ForwardGpsNmea(line);
    NoteGpsPosition(line);
    SetControlText(Id::GpsPanel, m_Session.Gps().ShowLine(line));
}

void CVessaDlg::ClearGpsPanel()
{
    SetControlText(Id::GpsPanel, m_Session.Gps().ClearPanel());
}
