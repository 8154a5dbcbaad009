#pragma once
// The Connect/Disconnect press as a sequence of phases: a connect opens the
// instrument channel (and the GPS channel when a GPS port is chosen), saves
// the settings, opens a data log, resets the intake and sends every
// instrument parameter; a disconnect closes both channels and the log.
// Waits inside the apply go through the one pacer, so received data keeps
// being taken in; the button stays held, so no press runs inside another.

#include <string>

#include "session/ConnectView.h"

class DataLog;
class DeviceCommands;
class DeviceIntake;
class GpsIntake;
class OperatorReport;
class PlaybackState;
class SerialLink;
class ConnectionState;

// How a press ended.
enum class PressOutcome { Connected, Disconnected, Failed };

class ConnectSequence {
public:
    struct Parts {
        SerialLink& link;
        ConnectionState& connection;
        DeviceCommands& commands;
        DeviceIntake& intake;
        GpsIntake& gps;
        DataLog& log;
        PlaybackState& playback;
        OperatorReport& report;
    };
    explicit ConnectSequence(Parts parts) : m_Parts(parts) {}

    // One press of the button: connects or disconnects, as the connection
    // state says its next press does.
    PressOutcome Press(ConnectView& view, const ConnectChoices& choices);
    ConnectPhase Phase() const { return m_Phase; }

    // The data log at connect, into `folderText` (no log for the list's
    // "Do not write data!" entry or a text too short to be a folder).
    void OpenLog(ConnectView& view, const std::string& folderText);

private:
    void Enter(ConnectView& view, ConnectPhase phase);
    void BeginPress(ConnectView& view);
    void EndPress(ConnectView& view);
    PressOutcome Disconnect(ConnectView& view);
    void PrepareConnect(ConnectView& view);
    PressOutcome StayDisconnected(ConnectView& view);
    int OpenDeviceChannel(ConnectView& view, const ConnectChoices& choices);
    void OpenGpsChannel(ConnectView& view, const ConnectChoices& choices);
    void StartLogging(ConnectView& view, const ConnectChoices& choices);
    void ResetIntake();
    void FinishConnect(ConnectView& view);

    Parts m_Parts;
    ConnectPhase m_Phase = ConnectPhase::Disconnected;
};
