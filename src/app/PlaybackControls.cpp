// The playback buttons besides the file button: they only set the flags that
// the playback loop and the ping stream processor read. REPLAY from the
// ended state starts the same file again.

#include "app/CVessaDlg.h"
#include "app/PlaybackButtons.h"
#include "ui/ControlTable.h"

void CVessaDlg::ResetPlaybackState()
{
    m_Session.Playback().Reset();
    for (int id : kPlaybackButtonIds)
        Control(id)->setEnabled(false);
}

void CVessaDlg::OnPlay()
{
    m_Session.Playback().Play();
}

void CVessaDlg::OnPause()
{
    m_Session.Playback().Pause();
}

void CVessaDlg::OnStop()
{
    m_Session.Playback().Stop();
}

void CVessaDlg::OnStep()
{
    m_Session.Playback().Step();
}

void CVessaDlg::OnReplay()
{
    m_Session.Playback().Replay();
    ClearGpsPanel();
    // A running playback starts the file again after its current chunk.
    if (m_Session.Playback().Running())
        return;

    // Give a playback that is just ending time to finish.
    m_Dialogs->SetBusyCursor(true);
    Control(Id::Replay)->setEnabled(false);
    for (int i = 0; i < 10; ++i) {
        PumpingDelay(1000);
        if (!m_Session.Playback().Running())
            break;
    }
    Control(Id::Replay)->setEnabled(true);
    m_Dialogs->SetBusyCursor(false);

    // The request may have been taken meanwhile by a playback started from
    // the file button; only a request still pending plays the file again.
    if (!m_Session.Playback().Running() && m_Session.Playback().ReplayPending())
        OnSelectInputFile();
}
