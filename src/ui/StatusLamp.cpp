/*
 * Builds the lamp's text: the recording part from the log state, then the playback part after a
 * gap, with trailing blanks trimmed between them.
 */
#include "ui/StatusLamp.h"

#include <cstdio>

std::string ByteSizeText(uint64_t bytes)
{
    char text[32];
    const double b = static_cast<double>(bytes);
    // Thresholds step at 1024: 512 gives "512 B", 1536 gives "1.5 kB".
    if (bytes < 1024)
        std::snprintf(text, sizeof text, "%llu B", static_cast<unsigned long long>(bytes));
    else if (bytes < 1024ull * 1024)
        std::snprintf(text, sizeof text, "%.1f kB", b / 1024.0);
    else if (bytes < 1024ull * 1024 * 1024)
        std::snprintf(text, sizeof text, "%.1f MB", b / (1024.0 * 1024.0));
    else
        std::snprintf(text, sizeof text, "%.2f GB", b / (1024.0 * 1024.0 * 1024.0));
    return text;
}

std::string StatusLampText(const LampState& state, const LampRecording& recording)
{
    std::string text;
    if (state.logging && recording.logProblem.empty())
        text = "REC  " + state.logName + "  " + ByteSizeText(state.logBytes);
    else if (state.logging)
        text = "NOT RECORDING  " + recording.logProblem + "  " + state.logName + "  " +
               ByteSizeText(state.logBytes);
    else if (recording.live)
        text = "NOT RECORDING  " + recording.noLogReason;
    // Trims what an empty name or reason leaves, for example "NOT RECORDING  " becomes "NOT
    // RECORDING".
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    if (state.playing) {
        // The gap is added only when a recording part came first.
        if (!text.empty())
            text += "     ";
        // Paused outranks stepping, which outranks playing.
        if (state.paused)
            text += "PAUSED";
        else if (state.stepping)
            text += "STEPPING";
        else
            text += "PLAYING " + state.speed;
    }
    return text;
}
