#pragma once
// What leaving the program would end, and the question asked before it:
// empty when nothing would be lost (idle, the exit goes ahead at once).

#include <string>

struct ExitSituation {
    // A data log is being written; logName is its file name.
    bool recording = false;
    std::string logName;
    // Connected to the instrument (or the connect sequence under way);
    // portName is the port's device path.
    bool connected = false;
    std::string portName;
    // A data log file plays; playName is its file name.
    bool playing = false;
    std::string playName;
};

// "Recording to NAME. Stop and exit?", "Connected to PORT. Disconnect and
// exit?" or "Playing NAME. Stop and exit?"; a recording is named before the
// connection it belongs to.
std::string ExitQuestionText(const ExitSituation& situation);
