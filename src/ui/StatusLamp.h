#pragma once
// The top bar's lamp: while a data log is written its name and size, while a
// file plays back the playback's state and speed. Empty when neither runs.

#include <cstdint>
#include <string>

struct LampState {
    bool logging = false;
    std::string logName;
    uint64_t logBytes = 0;
    bool playing = false;
    bool paused = false;
    bool stepping = false;
    std::string speed;  // "1x", "5x", "max", "real time"
};

std::string StatusLampText(const LampState& state);
// 512 -> "512 B", 1536 -> "1.5 kB", 3 MB and above in MB, then GB.
std::string ByteSizeText(uint64_t bytes);
