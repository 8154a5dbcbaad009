#pragma once
// What the operator has asked of the coming pings: their debug text in the
// console, and the parameter controls filled again from the next header.

class PingRequests {
public:
    // True when each echosounder ping writes its debug text to the console.
    virtual bool DebugTextShown() const = 0;
    // A re-read of the device parameters waits for the next whole header.
    virtual bool RereadPending() const = 0;

protected:
    ~PingRequests() = default;
};
