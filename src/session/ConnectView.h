#pragma once
// What the Connect/Disconnect press needs from the window around it: the
// button, the choosers a connect locks, the progress bar, the status line,
// the settings and the parameter apply. The sequence itself decides what
// runs and in which order; the view only shows it.

#include <string>

class ChannelOwner;

// Where the press stands, in the order a connect runs through it.
enum class ConnectPhase {
    Disconnected,
    OpeningDevice,
    OpeningGps,
    OpeningLog,
    SendingParameters,
    Connected,
    Disconnecting,
};

// The texts of the port, speed and data folder lists at the press.
struct ConnectChoices {
    std::string devicePort;
    std::string deviceSpeed;
    std::string gpsPort;
    std::string gpsSpeed;
    std::string dataFolder;
};

class ConnectView {
public:
    // The channels post their arrivals to this owner.
    virtual ChannelOwner& Channels() = 0;
    // The press holds the button, with the busy cursor, until it ends.
    virtual void HoldButton(bool held) = 0;
    // The button's caption: whether its next press disconnects.
    virtual void ShowNextPress(bool disconnects) = 0;
    virtual void ShowStatusLine(const std::string& text) = 0;
    // The download button's caption back at its start.
    virtual void ShowDownloadIdle() = 0;
    virtual void AllowPlayFileChoice(bool allowed) = 0;
    virtual void AllowDataFolderChoice(bool allowed) = 0;
    // Paints what the console shows now, before a step that may take a while.
    virtual void Repaint() = 0;
    virtual void SetProgressRange(int max) = 0;
    virtual void ProgressStep() = 0;
    virtual void SetProgressFull() = 0;
    // Fills the bar only when a range is set.
    virtual void FinishProgress() = 0;
    virtual void SaveSettings() = 0;
    // A playback's state and what was told once per connection start afresh.
    virtual void ForgetPlayback() = 0;
    // Every parameter list to the instrument, with the apply's waits.
    virtual void ApplyAllParameters() = 0;
    // The watches of a live connection (no-ping silence, the depth alarm).
    virtual void LiveBegins() = 0;
    virtual void LiveEnds() = 0;
    virtual void PhaseChanged(ConnectPhase /*phase*/) {}

protected:
    ~ConnectView() = default;
};
