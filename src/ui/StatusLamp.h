#pragma once
// The top bar's lamp: while a data log is written its name and size, while
// connected without one written "NOT RECORDING" and why, while a file plays
// back the playback's state and speed. Empty when none of these holds.

#include <cstdint>
#include <string>

struct LampState {
    bool logging = false;  // a data log is open
    std::string logName;
    uint64_t logBytes = 0;  // its size on the disk
    bool playing = false;
    bool paused = false;
    bool stepping = false;
    std::string speed;  // "1x", "5x", "max", "real time"
};

// What is true of the recording beyond an open log.
struct LampRecording {
    // Why the open log takes no records (a full disk): empty while it does.
    std::string logProblem;
    // Connected to the instrument; without an open log the lamp says why
    // nothing is recorded.
    bool live = false;
    std::string noLogReason;
};

std::string StatusLampText(const LampState& state, const LampRecording& recording = {});
// 512 -> "512 B", 1536 -> "1.5 kB", 3 MB and above in MB, then GB.
std::string ByteSizeText(uint64_t bytes);
