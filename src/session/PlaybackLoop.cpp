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
    m_.log.Close();
    DeviceParamsRecord& params = m_.intake.Params();
    params.Pitch_deg = 0.0f;
    params.Roll_deg = 0.0f;
    params.VertRotationPos_deg = 0.0f;

    FileHandle& playFile = m_.playback.PlayFile();
    playFile.reset();
    const std::string& path = m_.playback.InputPath();
    const PlaybackInput input = OpenPlaybackInput(path);
    if (!input.file) {
        m_.report.ReportMessage(kMessageBoxTitle, "Open input data log file Error #3\n" + path);
        return false;
    }
    playFile.reset(input.file);
    m_.report.ReportLine(">> Playback started: " + path + "\r\n");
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
    m_.playback.SetPlayFileLength(length);
    m_.playback.SetPlayedBytes(0);
    m_.intake.SetBytesIn(0);
    m_.intake.RestartLine();
    m_.intake.Gap().Resume() = {};
    view.ShowSeekBar(true);
    std::vector<char> chunk(kChunkBytes);

    for (;;) {
        if (m_.connection.Leaving())
            break;
        if (m_.playback.TakeStop())
            break;
        // REPLAY restarts the file after the chunk in progress, also when
        // that chunk was the file's last.
        if (m_.playback.TakeReplay()) {
            std::rewind(file);
            length = CurrentLength(file);
            taken = 0;
            skipLineRest = false;
            m_.playback.SetPlayFileLength(length);
            m_.intake.SetBytesIn(0);
            m_.intake.RestartLine();
            continue;
        }
        if (const std::optional<int64_t> at = m_.playback.TakeSeek()) {
            length = CurrentLength(file);
            m_.playback.SetPlayFileLength(length);
            const int64_t target = std::min(*at, length);
            taken = Seek(view, file, target, length, skipLineRest);
            m_.intake.SetBytesIn(Clamped32(taken));
            m_.playback.SetPlayedBytes(taken);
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
                m_.intake.StoreByte(ch);
            ++taken;
            m_.intake.SetBytesIn(Clamped32(taken));
            if (m_.playback.StopPending() || m_.playback.SeekPending() || m_.connection.Leaving())
                break;
            // Pause point: let the window work, and hold here while paused.
            if (taken % kPausePointBytes == 0) {
                m_.playback.SetPlayedBytes(taken);
                do {
                    m_.pacer.Wait(10);
                } while (m_.playback.Paused() && !m_.connection.Leaving() &&
                         !m_.playback.StopPending() && !m_.playback.SeekPending());
            }
            if (skipLineRest) {
                skipLineRest = ch != '\n';
            } else if (m_.intake.FinishByte(ch)) {
                m_.processor.ProcessLine();
                m_.intake.RestartLine();
            }
            if (taken >= length)
                break;
        }
        m_.playback.SetPlayedBytes(taken);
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
    m_.processor.AbandonPing();
    m_.intake.RestartLine();
    // From the byte before the target: when that is the end of a line the
    // target starts one, otherwise the line's rest is passed over.
    skipLineRest = target > 0 && ::fseeko(file, static_cast<off_t>(target - 1), SEEK_SET) == 0;
    if (!skipLineRest) {
        target = 0;
        m_.intake.Gap().Resume() = {};
        std::rewind(file);
    }
    m_.report.ReportLine(">> Playback jump to byte " + std::to_string(target) + " of " +
                         std::to_string(length) + "\r\n");
    view.Jumped(target, length);
    return skipLineRest ? target - 1 : 0;
}
