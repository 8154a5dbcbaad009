#pragma once
// Sends commands to the instrument byte by byte at its reading pace (10 ms
// after every byte), echoing them in the console unless silenced, and wraps
// a command in the wake and resume sequences.

#include <cstdint>
#include <string>

#include "device/DeviceCommands.h"
#include "platform/Pacer.h"

// What the sender needs of the program: the instrument's line, the console
// echo and the progress bar.
class CommandLineHost {
public:
    virtual ~CommandLineHost() = default;
    // One byte to the instrument; a port that is not open writes nothing
    // and is not reported.
    virtual void WriteCommandByte(unsigned char byte) = 0;
    virtual void EchoCommand(const std::string& text) = 0;
    virtual void CommandProgressStep() = 0;
};

class CommandSender {
public:
    CommandSender(DeviceCommands& commands, CommandLineHost& host, Pacer& pacer)
        : m_Commands(commands), m_Host(host), m_Pacer(pacer)
    {
    }

    // 1 when sent (always: an unopened port is not a failure here).
    int Send(const char* command);
    // The text cut to the formatted command's limit.
    int SendFormatted(const std::string& text);
    // Without the console echo (the wake and resume sequences).
    void SendSilently(const char* command);
    // The wake sequence, 200 ms, the command, 300 ms, the resume sequence.
    int SendWithWake(const char* command);

private:
    DeviceCommands& m_Commands;
    CommandLineHost& m_Host;
    Pacer& m_Pacer;
};
