#pragma once
// What the command sender and the parameter apply keep between calls: whether
// sent commands are echoed in the console, whether the next apply sends every
// parameter, whether the parameter lists wait for the next complete header,
// and the buffer the instrument's reply is copied into at the end of a
// connect.

#include <cstdint>
#include <string>

class DeviceCommands {
public:
    // Commands are echoed ("Send Command: [...]") unless a caller silenced them.
    bool EchoCommands() const { return m_EchoCommands == 1; }
    void SetEchoCommands(bool echo) { m_EchoCommands = echo ? 1 : 0; }

    // The next apply sends every parameter, not only the changed ones.
    bool SendAllParams() const { return m_SendAllParams == 1; }
    void SetSendAllParams(bool all) { m_SendAllParams = all ? 1 : 0; }

    // The parameter lists show the next complete ping header, then this clears.
    bool RereadPending() const { return m_RereadPending == 1; }
    void SetRereadPending(bool pending) { m_RereadPending = pending ? 1 : 0; }

    // Start-up state: echo on, nothing pending, the reply empty.
    void Reset();
    // A Connect/Disconnect press starts with an empty reply display.
    void ClearReplyDisplay();
    // Before each command: the head of the reply buffer is wiped.
    void ClearReplyHead();
    // Room for a copy of what the instrument sent; `Capture` ends the text.
    char* ReplyBuffer() { return m_ReplyBuf; }
    int32_t ReplyCapacity() const { return static_cast<int32_t>(sizeof m_ReplyBuf) - 1; }
    void EndReply(int32_t length);
    std::string ReplyText() const { return m_ReplyBuf; }

private:
    char m_ReplyBuf[110000] = {};
    int32_t m_ReplyLen = 0;
    int32_t m_ReplyLinePos = 0;
    int32_t m_EchoCommands = 1;
    int32_t m_SendAllParams = 0;
    int32_t m_RereadPending = 0;
};

// Silences the command echo for a scope (wake and resume sequences); the echo
// is on again when the scope ends.
class CommandEchoOff {
public:
    explicit CommandEchoOff(DeviceCommands& commands) : m_Commands(commands)
    {
        m_Commands.SetEchoCommands(false);
    }
    ~CommandEchoOff() { m_Commands.SetEchoCommands(true); }
    CommandEchoOff(const CommandEchoOff&) = delete;
    CommandEchoOff& operator=(const CommandEchoOff&) = delete;

private:
    DeviceCommands& m_Commands;
};
