// The "Sensors Output" panel (control 1060).

#include <algorithm>
#include <cstdint>
#include <limits>

#include "app/CVessaDlg.h"
#include "intake/ReadoutText.h"
#include "ui/ControlTable.h"

void CVessaDlg::ShowReadoutLabels()
{
    SetControlText(Id::SensorsPanel, m_Readout.Labels());
}

void CVessaDlg::UpdateSensorReadout()
{
    ReadoutCounters counters{m_Session.Intake().BytesIn(), m_Session.Playback().PlayFileLength(), m_Session.Connection().Connected()};
    // Live, the size is the data log's own on the disk (none when it could
    // not be created), not the bytes received.
    if (counters.connected == 1 && m_Session.Log().IsOpen())
        counters.bytesIn = static_cast<int32_t>(
            std::min<uint64_t>(m_Session.Log().FileBytes().value_or(0), std::numeric_limits<int32_t>::max()));
    else if (counters.connected == 1 && m_Session.Log().OpenError() != 0)
        counters.bytesIn = -1;
    SetControlText(Id::SensorsPanel, m_Readout.Update(m_Session.Intake().Params(), counters));
}
