#pragma once
// Plays a recorded data log back through the ping processor: the file is fed
// byte by byte into the shared line buffer, with a pause point every 10,000
// bytes where the pacer lets the window work (and holds while paused), and
// the operator's stop, replay and seek taken at the checks. Runs inside the
// file button's handler; the other playback buttons only set the flags it
// reads.

#include <cstdint>
#include <cstdio>

#include "session/PlayedFileView.h"

class ConnectionState;
class DataLog;
class DeviceIntake;
class OperatorReport;
class Pacer;
class PingProcessor;
class PlaybackState;

class PlaybackLoop {
public:
    struct Parts {
        DataLog& log;
        DeviceIntake& intake;
        PingProcessor& processor;
        PlaybackState& playback;
        const ConnectionState& connection;
        OperatorReport& report;
        Pacer& pacer;
    };
    explicit PlaybackLoop(Parts parts) : m_Parts(parts) {}

    // Plays the file the playback state names; false when it does not open
    // (told in a box), true once it played to its end, a stop or a quit.
    bool Play(PlayedFileView& view);

private:
    // Moves the played file to `target`; the bytes counted as taken there.
    int64_t Seek(PlayedFileView& view, std::FILE* file, int64_t target, int64_t length,
                 bool& skipLineRest);
    void Feed(PlayedFileView& view, std::FILE* file, int64_t length);

    Parts m_Parts;
};
