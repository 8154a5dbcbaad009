// The "Test" button: a demonstration pattern in the echogram store, so the
// display can be seen without an instrument or a data log.

#include "app/CVessaDlg.h"
#include "intake/PingStore.h"
#include "intake/PingRows.h"
#include "playback/DemoPattern.h"
#include "app/PlaybackButtons.h"

void CVessaDlg::OnTest()
{
    EnableParameterControls(true);
    EnablePlaybackButtons(*this, true);

    FillDemonstrationPattern(m_Pings.Rows(), kPingHistoryRows);
    m_Pings.MarkAllWritten();
    m_Generator.WriteSyntheticRow(m_Pings, m_Intake.LastPing());
    WriteDemonstrationMarker(m_Pings.Rows()[PingRow(m_Intake.LastPing())], m_Intake.LastPing());
    m_Pings.ResetRowScales();
    m_Intake.CountPing();

    RenderEchogram();
    RequestMainWindowRepaint(*this);
}
