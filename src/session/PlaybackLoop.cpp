#include "session/PlaybackLoop.h"

#include <sys/stat.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "intake/DeviceIntake.h"
#include "intake/PingProcessor.h"
#include "logging/DataLog.h"
#include "platform/OperatorReport.h"
#include "platform/Pacer.h"
#include "platform/ProgramNames.h"
#include "playback/InputFile.h"
#include "playback/PlaybackState.h"
#include "serial/ConnectionState.h"

namespace {

constexpr size_t kChunkBytes = 100000;
constexpr int64_t kPausePointBytes = 10000;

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

bool PlaybackLoop::Play(PlayedFileView& view)
{
    // Playback never records: an open data log is closed, the one way a data
    // log is closed.
    m_Parts.log.Close();
    DeviceParamsRecord& params = m_Parts.intake.Params();
    params.Pitch_deg = 0.0f;
    params.Roll_deg = 0.0f;
    params.VertRotationPos_deg = 0.0f;

    FileHandle& playFile = m_Parts.playback.PlayFile();
    playFile.reset();
    const std::string& path = m_Parts.playback.InputPath();
    const PlaybackInput input = OpenPlaybackInput(path);
    if (!input.file) {
        m_Parts.report.ReportMessage(kMessageBoxTitle,
                                     "Open input data log file Error #3\n" + path);
        return false;
    }
    playFile.reset(input.file);
    m_Parts.report.ReportLine(">> Playback started: " + path + "\r\n");
    view.LoadMarks(path);
    {
        // The played file is closed whichever way the loop is left.
        const struct PlayFileCloser {
            FileHandle& file;
            ~PlayFileCloser() { file.reset(); }
        } closer{playFile};
        Feed(view, playFile.get(), input.length);
    }
    return true;
}

void PlaybackLoop::Feed(PlayedFileView& view, std::FILE* file, int64_t length)
{
    int64_t taken = 0;  // bytes handled since the start (or restart) of the file
    // After a seek into the middle of a line, its rest is passed over.
    bool skipLineRest = false;
    m_Parts.playback.SetPlayFileLength(length);
    m_Parts.playback.SetPlayedBytes(0);
    m_Parts.intake.SetBytesIn(0);
    m_Parts.intake.RestartLine();
    m_Parts.intake.Gap().Resume() = {};
    view.ShowSeekBar(true);
    std::vector<char> chunk(kChunkBytes);

    for (;;) {
        if (m_Parts.connection.Leaving())
            break;
        if (m_Parts.playback.TakeStop())
            break;
        // REPLAY restarts the file after the chunk in progress, also when
        // that chunk was the file's last.
        if (m_Parts.playback.TakeReplay()) {
            std::rewind(file);
            length = CurrentLength(file);
            taken = 0;
            skipLineRest = false;
            m_Parts.playback.SetPlayFileLength(length);
            m_Parts.intake.SetBytesIn(0);
            m_Parts.intake.RestartLine();
            continue;
        }
        if (const std::optional<int64_t> at = m_Parts.playback.TakeSeek()) {
            length = CurrentLength(file);
            m_Parts.playback.SetPlayFileLength(length);
            const int64_t target = std::min(*at, length);
            taken = Seek(view, file, target, length, skipLineRest);
            m_Parts.intake.SetBytesIn(Clamped32(taken));
            m_Parts.playback.SetPlayedBytes(taken);
            continue;
        }
        if (taken >= length)
            break;

        const size_t wanted = static_cast<size_t>(std::min<int64_t>(length - taken, kChunkBytes));
        const size_t got = std::fread(chunk.data(), 1, wanted, file);
        // A file cut short while it plays (or a read error) ends the
        // playback where the data ends.
        if (got == 0)
            break;

        for (size_t i = 0; i < got; ++i) {
            const char ch = chunk[i];
            if (!skipLineRest)
                m_Parts.intake.StoreByte(ch);
            ++taken;
            m_Parts.intake.SetBytesIn(Clamped32(taken));
            const PlaybackState& state = m_Parts.playback;
            if (state.StopPending() || state.SeekPending() || m_Parts.connection.Leaving())
                break;
            // Pause point: let the window work, and hold here while paused.
            if (taken % kPausePointBytes == 0) {
                m_Parts.playback.SetPlayedBytes(taken);
                do {
                    m_Parts.pacer.Wait(10);
                } while (m_Parts.playback.Paused() && !m_Parts.connection.Leaving() &&
                         !m_Parts.playback.StopPending() && !m_Parts.playback.SeekPending());
            }
            if (skipLineRest) {
                skipLineRest = ch != '\n';
            } else if (m_Parts.intake.FinishByte(ch)) {
                m_Parts.processor.ProcessLine();
                m_Parts.intake.RestartLine();
            }
            if (taken >= length)
                break;
        }
        m_Parts.playback.SetPlayedBytes(taken);
    }
    view.ShowSeekBar(false);
    view.LoopEnded();
}

int64_t PlaybackLoop::Seek(PlayedFileView& view, std::FILE* file, int64_t target, int64_t length,
                           bool& skipLineRest)
{
    // The ping under way is left unfinished, as after a gap in the stream,
    // and the pings start again at the next ping start. The file's start is
    // a clean start, as when the playback began.
    m_Parts.processor.AbandonPing();
    m_Parts.intake.RestartLine();
    // From the byte before the target: when that is the end of a line the
    // target starts one, otherwise the line's rest is passed over.
    skipLineRest = target > 0 && ::fseeko(file, static_cast<off_t>(target - 1), SEEK_SET) == 0;
    if (!skipLineRest) {
        target = 0;
        m_Parts.intake.Gap().Resume() = {};
        std::rewind(file);
    }
    m_Parts.report.ReportLine(">> Playback jump to byte " + std::to_string(target) + " of " +
                         std::to_string(length) + "\r\n");
    view.Jumped(target, length);
    return skipLineRest ? target - 1 : 0;
}
