// The data-arrived notification on the UI thread: guards both receive rings
// against an excessive backlog, cuts the instrument bytes into lines for
// ProcessLine and lets the GPS intake empty the GPS ring.

#include <QCoreApplication>

#include "app/CVessaDlg.h"
#include "intake/LineAssembly.h"
#include "intake/ReceiveDispatch.h"
#include "platform/DataArrivedEvent.h"
#include "serial/CCommPort.h"
#include "serial/RingSource.h"

namespace {

// Empties a ring holding more than kBacklogLimit bytes and reports it; true
// when it did.
bool DiscardBacklog(CVessaDlg& dlg, CCommPort& channel, int32_t waiting, const char* format)
{
    if (waiting <= kBacklogLimit)
        return false;
    channel.ResetQueue(true);
    dlg.ConsoleDropLastLine("buffer:");
    dlg.ConsoleAppend(BacklogMessage(format, waiting));
    return true;
}

}  // namespace

void CVessaDlg::OnDataArrived(int /*portId*/)
{
    // Both rings are read below whatever channel posted; bytes stored from
    // here on bring a fresh notification.
    m_Link.Device().AcknowledgeDataArrived();
    m_Link.Gps().AcknowledgeDataArrived();
    m_DeviceBacklog = m_Link.Device().QueueUsed();
    // The partial line gathered before the discarded bytes goes with them:
    // the next line starts clean instead of being spliced onto it.
    if (DiscardBacklog(*this, m_Link.Device(), m_DeviceBacklog, kDeviceBacklogFormat) &&
        m_PlaybackRunning == 0)
        m_LineLen = 0;
    DiscardBacklog(*this, m_Link.Gps(), m_Link.Gps().QueueUsed(), kGpsBacklogFormat);

    m_EchoCommands = 0;
    AssembleDeviceLines();
    m_EchoCommands = 0;
    TakeGpsBytes();
    m_EchoCommands = 1;
}

void CVessaDlg::AssembleDeviceLines()
{
    // A notification handled inside ProcessLine's waits would assemble into
    // the buffer the outer call is still cutting (and the outer call would
    // then wipe that partial line): its bytes wait for the next notification.
    // While a file plays back, the buffer is the playback's.
    if (m_PlaybackRunning)
        return;
    if (m_AssemblingLines) {
        m_AssemblingLines = 2;
        return;
    }
    m_AssemblingLines = 1;
    RingSource source{m_Link.Device()};
    AssembleLines(source, LineAssemblyState{m_LineBuf, m_LineLen, m_LineReady, m_BytesIn}, [this] {
        if (m_LineHandoffProbe)
            m_LineHandoffProbe(m_LineHandoffContext, m_LineBuf, m_LineLen);
        ProcessLine();
    });
    // Hand the skipped notification's bytes to a fresh one.
    if (m_AssemblingLines == 2)
        QCoreApplication::postEvent(this, new DataArrivedEvent(0));
    m_AssemblingLines = 0;
}
