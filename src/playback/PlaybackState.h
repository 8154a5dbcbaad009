#pragma once
// The state of a data log playback: the file it plays, the requests the
// playback buttons and keys make (pause, step, stop, replay), and its pace.
// The buttons only set requests; the playback loop and the ping stream take
// them at their checks, so every change of state happens between two bytes
// or two pings of the file.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/FileHandle.h"

class PlaybackState {
public:
    // ---- The operator's requests ----------------------------------------
    // PLAY: run on, out of a pause or step mode.
    void Play();
    // PAUSE: hold at the next pause point; leaves step mode.
    void Pause();
    // STOP: end the playback at the next check.
    void Stop();
    // STEP: play one ping and halt after it.
    void Step();
    // REPLAY: start the file again (or play it once more after the end).
    void Replay();
    // SEEK: go on from the first ping that starts at or after byte `at` of
    // the file; a later request replaces one not yet taken.
    void Seek(int64_t at);
    // SEEK by `bytes` from the position played (negative: back), kept within
    // the file.
    void SeekBy(int64_t bytes);
    // No pause, replay, step, seek or stop pending.
    void Reset();
    // Out of a pause; step mode stays as it is.
    void ClearPause() { m_Paused = 0; }

    bool Paused() const { return m_Paused != 0; }
    bool Stepping() const { return m_StepMode != 0; }
    bool StepPending() const { return m_StepRequest == 1; }
    bool StopPending() const { return m_StopRequest > 0; }
    bool ReplayPending() const { return m_ReplayRequest == 1; }
    bool SeekPending() const { return m_SeekRequest >= 0; }

    // The loop's side: a pending request is taken once (true) and cleared.
    bool TakeStop();
    bool TakeStep();
    bool TakeReplay();
    // The byte a pending seek asks for; the recording's own pace starts
    // afresh, as the pings before and after the jump are not neighbours.
    std::optional<int64_t> TakeSeek();
    // Forgets a request that no loop will take any more.
    void DropStop() { m_StopRequest = 0; }
    void DropReplay() { m_ReplayRequest = 0; }

    // ---- The playback under way -----------------------------------------
    bool Running() const { return m_PlaybackRunning == 1; }
    // Starts (true) or ends (false) a playback; a start also starts the
    // recording's own pace afresh.
    void SetRunning(bool running);

    // The file chosen to play (empty: none) and the open file while it plays.
    const std::string& InputPath() const { return m_InputPath; }
    void SetInputPath(std::string path) { m_InputPath = std::move(path); }
    FileHandle& PlayFile() { return m_PlayFile; }
    const FileHandle& PlayFile() const { return m_PlayFile; }
    // Bytes of the played file (clamped to 32 bits), 0 when none plays.
    int32_t PlayFileLength() const { return m_PlayFileLength; }
    void SetPlayFileLength(int64_t length);
    // Where the playback is: bytes of the file handled so far, and the
    // file's whole length, both unclamped (the position bar reads them).
    int64_t PlayedBytes() const { return m_PlayedBytes; }
    int64_t PlayLength() const { return m_PlayLength; }
    void SetPlayedBytes(int64_t bytes) { m_PlayedBytes = bytes; }

    // ---- Pace --------------------------------------------------------------
    // The speed: kNormalPace, a factor, kFastestPace or kRealTimePace.
    int32_t Speed() const { return m_PlaybackSpeed; }
    void SetSpeed(int32_t speed) { m_PlaybackSpeed = speed; }
    // The wait after a played ping: by the chosen speed, or at the
    // recording's own pace the time from the previous ping's stamp to this
    // one's (`secondsOfDay`, below 0 when the ping has none).
    int32_t PingWait(int32_t normalMs, double secondsOfDay);
    // Whether an echosounder ping redraws the echogram at this speed
    // (`lastPing` after its increment, `nowMs` a steady clock).
    bool RedrawDue(int32_t lastPing, int64_t nowMs);
    // Steady-clock milliseconds of the last redraw of a faster playback.
    int64_t LastRedrawMs() const { return m_LastPlaybackRedrawMs; }

private:
    FileHandle m_PlayFile;
    std::string m_InputPath;
    int32_t m_PlayFileLength = 0;
    int32_t m_Paused = 0;
    int32_t m_StopRequest = 0;
    int32_t m_ReplayRequest = 0;
    int32_t m_StepMode = 0;
    int32_t m_StepRequest = 0;
    int32_t m_PlaybackRunning = 0;
    int64_t m_SeekRequest = -1;  // the byte asked for, -1: none
    int64_t m_PlayedBytes = 0;
    int64_t m_PlayLength = 0;
    // The factor over the normal pace, 0 as fast as possible.
    int32_t m_PlaybackSpeed = 1;
    // Seconds of the day of the last played ping's stamp (-1: none).
    double m_PlayedPingSeconds = -1.0;
    int64_t m_LastPlaybackRedrawMs = 0;
};
