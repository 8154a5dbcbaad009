#pragma once
// The serial link of a session: the instrument channel (read and written)
// and the GPS channel (read only), each with its watch thread and ring.

#include <memory>

#include "serial/CCommPort.h"

class SerialLink {
public:
    SerialLink() : m_Device(std::make_unique<CCommPort>()), m_Gps(std::make_unique<CCommPort>()) {}

    CCommPort& Device() { return *m_Device; }
    const CCommPort& Device() const { return *m_Device; }
    CCommPort& Gps() { return *m_Gps; }
    const CCommPort& Gps() const { return *m_Gps; }

    // Closes both channels (4 s each when they ran).
    void CloseBoth()
    {
        m_Device->Close();
        m_Gps->Close();
    }
    // Closes both channels at once and forgets `owner`, so a watch thread
    // never reports to an owner that is going away.
    void Release(const ChannelOwner* owner)
    {
        m_Device->ReleaseOwner(owner);
        m_Gps->ReleaseOwner(owner);
    }
    // Whether a running channel holds the device at `path`.
    bool Holds(const std::string& path) const
    {
        const auto holds = [&path](const CCommPort& channel) {
            return channel.IsRunning() && channel.PortName() == path;
        };
        return holds(*m_Device) || holds(*m_Gps);
    }

private:
    // On the heap: each ring is a megabyte, too large for a window on the
    // stack of a test or a tool.
    std::unique_ptr<CCommPort> m_Device;
    std::unique_ptr<CCommPort> m_Gps;
};
