#pragma once
// What the port monitor asks of the window that shows the port lists: where
// the connection stands, whether a channel holds a device, and the console.

#include <string>

// The state of the Connect/Disconnect sequence.
enum class LinkState {
    Disconnected,
    // A connect or disconnect is running (the button is busy, or the
    // parameters are still being applied).
    SequenceRunning,
    Connected,
};

class PortMonitorHost {
public:
    virtual LinkState PortLinkState() const = 0;
    // Whether a running channel holds the device at `path`.
    virtual bool ChannelHoldsDevice(const std::string& path) const = 0;
    virtual void PortConsoleLine(const std::string& line) = 0;

protected:
    ~PortMonitorHost() = default;
};
