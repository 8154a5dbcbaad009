// The data-arrived notification on the UI thread: guards both receive rings
// against an excessive backlog, cuts the instrument bytes into lines for
// ProcessLine and lets the GPS intake empty the GPS ring.

#include <QCoreApplication>

#include "app/CVessaDlg.h"
#include "intake/ReceiveDispatch.h"
#include "platform/DataArrivedEvent.h"
#include "serial/CCommPort.h"
#include "serial/RingSource.h"
#include "ui/KeptProgressBar.h"

namespace {

// Empties a ring holding more than kBacklogLimit bytes and reports it; the
// count of bytes discarded, 0 when it kept them. `endedAtLineEnd`: whether
// the discarded bytes ended a line.
int32_t DiscardBacklog(CVessaDlg& dlg, CCommPort& channel, int32_t waiting, const char* format,
                       bool& endedAtLineEnd)
{
    endedAtLineEnd = false;
    if (waiting <= kBacklogLimit)
        return 0;
    const int32_t discarded = channel.DiscardAllQueued(endedAtLineEnd);
    dlg.ConsoleDropLastLine("buffer:");
    dlg.ConsoleAppend(BacklogMessage(format, waiting));
    return discarded;
}

}  // namespace

void CVessaDlg::OnDataArrived(int /*portId*/)
{
    // Both rings are read below whatever channel posted; bytes stored from
    // here on bring a fresh notification.
    m_Session.Link().Device().AcknowledgeDataArrived();
    m_Session.Link().Gps().AcknowledgeDataArrived();
    const int32_t backlog = m_Session.Link().Device().QueueUsed();
    m_Session.Intake().SetDeviceBacklog(backlog);
    // Bytes the watch thread could not store (the ring was full) leave a hole
    // after what waited then, but bytes stored since the count was taken
    // follow it: what waits goes too, so the stream resumes after the hole
    // instead of splicing across it.
    // Where the discarded bytes end a line the next line starts clean;
    // otherwise its start went with them and it is dropped.
    const int64_t dropped = m_Session.Link().Device().TakeDroppedBytes();
    bool endedAtLineEnd = false;
    int64_t discarded = 0;
    if (dropped > 0 && backlog <= kBacklogLimit) {
        discarded = m_Session.Link().Device().DiscardAllQueued(endedAtLineEnd);
        // Where the hole lies among them is not known: resume after a LF.
        endedAtLineEnd = false;
    } else {
        discarded = DiscardBacklog(*this, m_Session.Link().Device(), backlog, kDeviceBacklogFormat,
                                   endedAtLineEnd);
    }
    if ((discarded > 0 || dropped > 0) && !m_Session.Playback().Running())
        m_Session.NoteDeviceGap(dropped + discarded, !endedAtLineEnd);
    bool gpsEnded = false;
    // A hole in the GPS stream takes what waits and the sentence under way
    // with it; the ring stores again once the count is taken.
    if (m_Session.Link().Gps().TakeDroppedBytes() > 0) {
        m_Session.Link().Gps().DiscardAllQueued(gpsEnded);
        m_Session.Gps().ResetLine();
    }
    DiscardBacklog(*this, m_Session.Link().Gps(), m_Session.Link().Gps().QueueUsed(), kGpsBacklogFormat, gpsEnded);

    m_Session.Commands().SetEchoCommands(false);
    {
        // What this notification brings goes to the data log in one write,
        // and the progress bar takes only the last of its steps.
        DataLog::Batch batch(m_Session.Log());
        KeptProgressBar::Hold progressHold(ProgressBar());
        AssembleDeviceLines();
    }
    m_Session.Commands().SetEchoCommands(false);
    TakeGpsBytes();
    m_Session.Commands().SetEchoCommands(true);
}

void CVessaDlg::AssembleDeviceLines()
{
    // A notification handled inside ProcessLine's waits would assemble into
    // the buffer the outer call is still cutting (and the outer call would
    // then wipe that partial line): its bytes wait for the next notification.
    // While a file plays back, the buffer is the playback's.
    if (m_Session.Playback().Running())
        return;
    RingSource source{m_Session.Link().Device()};
    const bool turnedAway = m_Session.Intake().Assemble(source, [this] {
        if (m_Session.DropLineAfterGap())
            return;
        m_Session.Intake().ShowLineToProbe();
        ProcessLine();
    });
    // Hand the turned-away notification's bytes to a fresh one.
    if (turnedAway)
        QCoreApplication::postEvent(this, new DataArrivedEvent(0));
}
