/*
 * Keeps the playback's requests as flags that the operator's actions set and the loop consumes
 * through the Take functions; each Take clears its flag once taken. A seek is held as a byte
 * offset, with -1 for none. The recording-pace stamp is reset whenever a seek is taken or a
 * playback starts, so the first ping after either waits the normal time.
 */
#include "playback/PlaybackState.h"

#include <algorithm>
#include <limits>

#include "playback/PlaybackSpeed.h"

void PlaybackState::Play()
{
    m_Paused = 0;
    m_StepMode = 0;
    m_StepRequest = 0;
}

void PlaybackState::Pause()
{
    m_Paused = 1;
    m_StepMode = 0;
}

void PlaybackState::Stop()
{
    m_StopRequest = 1;
}

void PlaybackState::Step()
{
    m_StepMode = 1;
    m_StepRequest = 1;
    m_Paused = 0;
}

void PlaybackState::Replay()
{
    m_ReplayRequest = 1;
    m_Paused = 0;
    m_StepMode = 0;
    m_StepRequest = 0;
}

void PlaybackState::Seek(int64_t at)
{
    m_SeekRequest = std::max<int64_t>(at, 0);
}

void PlaybackState::SeekBy(int64_t bytes)
{
    // From a jump not yet taken, so repeated keys add up.
    const int64_t from = m_SeekRequest >= 0 ? m_SeekRequest : m_PlayedBytes;
    // Example: with a request for byte 5000 pending, SeekBy(1000) asks for 6000, whatever has been
    // played. The result is clamped to 0..m_PlayLength.
    Seek(std::clamp<int64_t>(from + bytes, 0, m_PlayLength));
}

void PlaybackState::Reset()
{
    m_SeekRequest = -1;
    m_Paused = 0;
    m_ReplayRequest = 0;
    m_StepMode = 0;
    m_StepRequest = 0;
    m_StopRequest = 0;
}

bool PlaybackState::TakeStop()
{
    if (m_StopRequest <= 0)
        return false;
    m_StopRequest = 0;
    return true;
}

bool PlaybackState::TakeStep()
{
    if (m_StepRequest != 1)
        return false;
    m_StepRequest = 0;
    return true;
}

bool PlaybackState::TakeReplay()
{
    if (m_ReplayRequest != 1)
        return false;
    m_ReplayRequest = 0;
    return true;
}

std::optional<int64_t> PlaybackState::TakeSeek()
{
    if (m_SeekRequest < 0)
        return std::nullopt;
    const int64_t at = m_SeekRequest;
    m_SeekRequest = -1;
    m_PlayedPingSeconds = -1.0;
    return at;
}

void PlaybackState::SetRunning(bool running)
{
    m_PlaybackRunning = running ? 1 : 0;
    // A seek belongs to the playback it was asked in.
    m_SeekRequest = -1;
    if (running) {
        m_PlayedPingSeconds = -1.0;
        // Played bytes restart at 0 only on a start; when a playback ends they stay as they were.
        m_PlayedBytes = 0;
    }
}

void PlaybackState::SetPlayFileLength(int64_t length)
{
    m_PlayLength = std::max<int64_t>(length, 0);
    // m_PlayLength keeps the full length, while the 32-bit copy is clamped, so a 5 GiB file reads
    // as INT32_MAX here.
    m_PlayFileLength = static_cast<int32_t>(
        std::clamp<int64_t>(length, 0, std::numeric_limits<int32_t>::max()));
}

int32_t PlaybackState::PingWait(int32_t normalMs, double secondsOfDay)
{
    if (m_PlaybackSpeed != kRealTimePace)
        return PacedDelay(normalMs, m_PlaybackSpeed);
    const int32_t wait = RealTimeDelay(m_PlayedPingSeconds, secondsOfDay, normalMs);
    m_PlayedPingSeconds = secondsOfDay;
    return wait;
}

bool PlaybackState::RedrawDue(int32_t lastPing, int64_t nowMs)
{
    return PlaybackRedrawDue(m_PlaybackSpeed, lastPing, nowMs, m_LastPlaybackRedrawMs);
}
