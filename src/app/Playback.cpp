// Playing a recorded data log back: the file button, the file choice with
// the optional report log, and the window's side of the session's playback
// loop. The loop runs on the user-interface thread inside the file button's
// handler; the other playback buttons only set flags that it reads at its
// checks.

#include <cstdint>
#include <optional>
#include <ctime>

#include "app/CVessaDlg.h"
#include "intake/PingStore.h"
#include "playback/FileFilter.h"
#include "logging/ReportLine.h"
#include "app/PlaybackButtons.h"
#include "app/PlaybackSeekBar.h"
#include "playback/ReportPath.h"
#include "platform/Text.h"
#include "ui/ControlTable.h"

#include <QCheckBox>
#include "platform/ProgramNames.h"

namespace {

constexpr const char* kMessageTitle = kMessageBoxTitle;
constexpr const char* kConnectedRefusal =
    "The instrument is connected.\nDisconnect it before playing a data log file.";

}  // namespace

void CVessaDlg::OnSelectInputFile()
{
    // A second press during a playback ends it; playbacks never nest.
    if (m_Session.Playback().Running()) {
        m_Session.Playback().Stop();
        return;
    }
    // The live line assembly fills the same line buffer as the playback; a
    // connect sequence under way counts as connected.
    if (LiveIntake()) {
        m_Session.Playback().DropReplay();
        m_Dialogs->Message(kMessageTitle, kConnectedRefusal);
        return;
    }
    // A pending REPLAY plays the same file again without the file dialog.
    if (!m_Session.Playback().ReplayPending() && SelectInputFile() == -1)
        return;

    EnablePlaybackButtons(*this, true);
    EnableParameterControls(false);
    m_Session.Connection().SetButtonHeld(true);
    Control(Id::Connect)->setEnabled(false);

    m_Session.Playback().DropReplay();
    // A STOP pressed while nothing played (the buttons are usable after
    // "Test") must not end this playback at its first check.
    m_Session.Playback().DropStop();
    m_Session.Playback().SetRunning(true);
    const int32_t firstPing = m_Session.Intake().LastPing();
    m_Session.Pings().NotePlaybackStart(m_Session.Intake().LastPing());
    const bool played = RunPlayback();
    m_Session.Playback().SetRunning(false);
    UpdateStatusLamp();
    // The end is noted, and the echogram drawn up to the last ping, with the
    // status line as the Sensors panel already shows it: also where nothing
    // was drawn before (a first log shorter than the redraw's stride of five
    // pings would otherwise stay invisible).
    if (played) {
        if (m_Echogram.HasRendered() || m_Session.Intake().LastPing() != firstPing)
            RedrawEchogram();
        ConsoleAppendOnOwnLine(">> Playback ended: " + m_Session.Playback().InputPath() + ", " +
                      std::to_string(static_cast<int64_t>(m_Session.Intake().LastPing()) - firstPing) +
                      " pings shown\r\n");
    }
    // A REPLAY that the loop did not take any more (a STOP or quit came
    // after it) must not turn the next file choice into a replay.
    m_Session.Playback().DropReplay();

    EnablePlaybackButtons(*this, false);
    EnableParameterControls(true);
    m_Session.Connection().SetButtonHeld(false);
    Control(Id::Connect)->setEnabled(true);
    Control(Id::Replay)->setEnabled(true);
}

int CVessaDlg::SelectInputFile()
{
    const std::optional<std::string> chosen =
        m_Dialogs->OpenFileName("Select input data file", QtFileFilter(kDataLogFilter), m_Session.Log().DataFolder());
    if (!chosen || chosen->empty()) {
        m_Session.Playback().SetInputPath({});
        return -1;
    }
    m_Session.Playback().SetInputPath(*chosen);

    PumpingDelay(1000);

    ConsoleAppend("\r\n  Check input data log file: ");
    ConsoleAppend(m_Session.Playback().InputPath());
    ConsoleAppend("\r\n\r\n");

    // The connection may have been made during the wait above.
    if (LiveIntake()) {
        m_Dialogs->Message(kMessageTitle, kConnectedRefusal);
        return -1;
    }
    m_Session.Playback().ClearPause();
    m_Session.Playback().DropReplay();
    m_Session.Playback().SetRunning(false);

    m_Report.SetWanted(static_cast<QCheckBox*>(Control(Id::CreateLogFile))->isChecked());
    m_Report.Close();
    if (m_Report.Wanted()) {
        const std::time_t now = std::time(nullptr);
        std::tm local {};
        localtime_r(&now, &local);
        if (!m_Report.Open(ReportPathFor(m_Session.Playback().InputPath(), local)))
            m_Dialogs->Message(kMessageTitle,
                               "Open output data report log file Error #3\n" + m_Report.Path());
    }
    return 1;
}

bool CVessaDlg::RunPlayback()
{
    // The window's side of the session's playback loop.
    class WindowPlayback final : public PlayedFileView {
    public:
        WindowPlayback(CVessaDlg& dlg, PlaybackSeekBar& bar) : m_Dlg(dlg), m_Bar(bar) {}
        void LoadMarks(const std::string& logPath) override { m_Dlg.LoadPlayedEventMarks(logPath); }
        void ShowSeekBar(bool shown) override { m_Bar.Show(shown); }
        void Jumped(int64_t target, int64_t length) override
        {
            m_Dlg.AppendReportLine(FormatReportJumpLine(target, length));
        }
        void LoopEnded() override { EnablePlaybackButtons(m_Dlg, false); }

    private:
        CVessaDlg& m_Dlg;
        PlaybackSeekBar& m_Bar;
    } view(*this, *m_SeekBar);
    const bool played = m_Session.Play(view);
    m_Report.Close();
    if (played)
        RequestMainWindowRepaint(*this);
    return played;
}
