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

    FillDemonstrationPattern(m_Session.Pings().Rows(), kPingHistoryRows);
    m_Session.Pings().MarkAllWritten();
    m_Session.Generator().WriteSyntheticRow(m_Session.Pings(), m_Session.Intake().LastPing());
    WriteDemonstrationMarker(m_Session.Pings().Rows()[PingRow(m_Session.Intake().LastPing())], m_Session.Intake().LastPing());
    m_Session.Pings().ResetRowScales();
    m_Session.Intake().CountPing();

    RenderEchogram();
    RequestMainWindowRepaint(*this);
}
