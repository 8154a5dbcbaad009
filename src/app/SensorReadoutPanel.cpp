// The "Sensors Output" panel (control 1060).

#include "app/CVessaDlg.h"
#include "intake/ReadoutText.h"
#include "ui/ControlTable.h"

void CVessaDlg::ShowReadoutLabels()
{
    SetControlText(Id::SensorsPanel, m_Readout.Labels());
}

void CVessaDlg::UpdateSensorReadout()
{
    const ReadoutCounters counters{m_Intake.BytesIn(), m_Playback.PlayFileLength(), m_Connection.Connected()};
    SetControlText(Id::SensorsPanel, m_Readout.Update(m_Intake.Params(), counters));
}
