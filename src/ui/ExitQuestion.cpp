/*
 * Asks about the first activity that is running, checked in the order recording, connection,
 * playback, and returns an empty string when none runs.
 */
#include "ui/ExitQuestion.h"

std::string ExitQuestionText(const ExitSituation& situation)
{
    if (situation.recording)
        return "Recording to " + situation.logName + ". Stop and exit?";
    if (situation.connected)
        return "Connected to " + situation.portName + ". Disconnect and exit?";
    if (situation.playing)
        return "Playing " + situation.playName + ". Stop and exit?";
    return {};
}
