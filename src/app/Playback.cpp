// Playing a recorded data log back through the ping stream processor: the
// file button, the file choice with the optional report log, and the loop
// that feeds the file into the shared line buffer. The loop runs on the
// user-interface thread inside the file button's handler; the other playback
// buttons only set flags that it reads at its checks.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <ctime>
#include <limits>
#include <vector>

#include <sys/stat.h>

#include "app/CVessaDlg.h"
#include "intake/PingStore.h"
#include "playback/FileFilter.h"
#include "playback/InputFile.h"
#include "intake/LineBytes.h"
#include "logging/ReportLine.h"
#include "app/PlaybackButtons.h"
#include "app/PlaybackSeekBar.h"
#include "playback/ReportPath.h"
#include "platform/Text.h"
#include "ui/ControlTable.h"

#include <QCheckBox>
#include "platform/ProgramNames.h"

namespace {

constexpr size_t kChunkBytes = 100000;
constexpr int64_t kPausePointBytes = 10000;

constexpr const char* kMessageTitle = kMessageBoxTitle;
constexpr const char* kConnectedRefusal =
    "The instrument is connected.\nDisconnect it before playing a data log file.";

int32_t Clamped32(int64_t value)
{
    return static_cast<int32_t>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
}

int64_t CurrentLength(std::FILE* file)
{
    struct stat st {};
    if (::fstat(fileno(file), &st) != 0)
        return 0;
    return static_cast<int64_t>(st.st_size);
}

}  // namespace

int64_t CVessaDlg::SeekPlayFile(std::FILE* file, int64_t target, int64_t length,
                                bool& skipLineRest)
{
    // The ping under way is left unfinished, as after a gap in the stream,
    // and the pings start again at the next ping start. The file's start is
    // a clean start, as when the playback began.
    m_Session.AbandonPing();
    m_Session.Intake().RestartLine();
    // From the byte before the target: when that is the end of a line the
    // target starts one, otherwise the line's rest is passed over.
    skipLineRest = target > 0 && ::fseeko(file, static_cast<off_t>(target - 1), SEEK_SET) == 0;
    if (!skipLineRest) {
        target = 0;
        m_Session.Intake().Gap().Resume() = {};
        std::rewind(file);
    }
    const std::string where = "byte " + std::to_string(target) + " of " + std::to_string(length);
    ConsoleAppend(">> Playback jump to " + where + "\r\n");
    AppendReportLine(FormatReportJumpLine(target, length));
    return skipLineRest ? target - 1 : 0;
}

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
    // Playback never records: an open data log is closed, the one way a data
    // log is closed.
    m_Session.Log().Close();
    m_Session.Intake().Params().Pitch_deg = 0.0f;
    m_Session.Intake().Params().Roll_deg = 0.0f;
    m_Session.Intake().Params().VertRotationPos_deg = 0.0f;

    FileHandle& playFile = m_Session.Playback().PlayFile();
    playFile.reset();
    const PlaybackInput input = OpenPlaybackInput(m_Session.Playback().InputPath());
    if (!input.file) {
        m_Dialogs->Message(kMessageTitle,
                           "Open input data log file Error #3\n" + m_Session.Playback().InputPath());
        m_Report.Close();
        return false;
    }
    playFile.reset(input.file);
    ConsoleAppend(">> Playback started: " + m_Session.Playback().InputPath() + "\r\n");
    LoadPlayedEventMarks(m_Session.Playback().InputPath());
    {
        // The played file is closed whichever way the loop is left.
        const struct PlayFileCloser {
            FileHandle& file;
            ~PlayFileCloser() { file.reset(); }
        } closer{playFile};

        int64_t length = input.length;
        int64_t taken = 0;  // bytes handled since the start (or restart) of the file
        // After a seek into the middle of a line, its rest is passed over.
        bool skipLineRest = false;
        m_Session.Playback().SetPlayFileLength(length);
        m_Session.Playback().SetPlayedBytes(0);
        m_Session.Intake().SetBytesIn(0);
        m_Session.Intake().RestartLine();
        m_Session.Intake().Gap().Resume() = {};
        m_SeekBar->Show(true);
        std::vector<char> chunk(kChunkBytes);

        for (;;) {
            if (m_Session.Connection().Leaving())
                break;
            if (m_Session.Playback().TakeStop())
                break;
            // REPLAY restarts the file after the chunk in progress, also when
            // that chunk was the file's last.
            if (m_Session.Playback().TakeReplay()) {
                std::rewind(playFile.get());
                length = CurrentLength(playFile.get());
                taken = 0;
                skipLineRest = false;
                m_Session.Playback().SetPlayFileLength(length);
                m_Session.Intake().SetBytesIn(0);
                m_Session.Intake().RestartLine();
                continue;
            }
            if (const std::optional<int64_t> at = m_Session.Playback().TakeSeek()) {
                length = CurrentLength(playFile.get());
                m_Session.Playback().SetPlayFileLength(length);
                const int64_t target = std::min(*at, length);
                taken = SeekPlayFile(playFile.get(), target, length, skipLineRest);
                m_Session.Intake().SetBytesIn(Clamped32(taken));
                m_Session.Playback().SetPlayedBytes(taken);
                continue;
            }
            if (taken >= length)
                break;

            const size_t wanted =
                static_cast<size_t>(std::min<int64_t>(length - taken, kChunkBytes));
            const size_t got = std::fread(chunk.data(), 1, wanted, playFile.get());
            // A file cut short while it plays (or a read error) ends the
            // playback where the data ends.
            if (got == 0)
                break;

            for (size_t i = 0; i < got; ++i) {
                const char ch = chunk[i];
                if (!skipLineRest)
                    m_Session.Intake().StoreByte(ch);
                ++taken;
                m_Session.Intake().SetBytesIn(Clamped32(taken));
                if (m_Session.Playback().StopPending() || m_Session.Playback().SeekPending() || m_Session.Connection().Leaving())
                    break;
                // Pause point: let the window work, and hold here while paused.
                if (taken % kPausePointBytes == 0) {
                    m_Session.Playback().SetPlayedBytes(taken);
                    do {
                        PumpingDelay(10);
                    } while (m_Session.Playback().Paused() && !m_Session.Connection().Leaving() &&
                             !m_Session.Playback().StopPending() && !m_Session.Playback().SeekPending());
                }
                if (skipLineRest) {
                    skipLineRest = ch != '\n';
                } else if (m_Session.Intake().FinishByte(ch)) {
                    ProcessLine();
                    m_Session.Intake().RestartLine();
                }
                if (taken >= length)
                    break;
            }
            m_Session.Playback().SetPlayedBytes(taken);
        }
        m_SeekBar->Show(false);
        EnablePlaybackButtons(*this, false);
    }
    m_Report.Close();
    RequestMainWindowRepaint(*this);
    return true;
}
