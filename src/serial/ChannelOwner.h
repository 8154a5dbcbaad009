#pragma once
// Whom a serial channel reports to: the object on the UI thread that receives
// the data-arrived notifications and the watch thread's queued reports, and
// where the operator reads what went wrong.

#include <string>

class QObject;

class ChannelOwner {
public:
    // Receives posted data-arrived events; queued reports run in its thread.
    virtual QObject* ChannelEventTarget() = 0;
    // A message box with the serial title.
    virtual void ChannelMessage(const std::string& title, const std::string& text) = 0;
    // One line in the console pane.
    virtual void ChannelConsoleLine(const std::string& text) = 0;

protected:
    ~ChannelOwner() = default;
};
