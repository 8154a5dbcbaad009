/*
 * Sends commands to the instrument through the host one byte at a time, waiting 10 ms on the pacer
 * after each byte. The progress bar steps once before the first byte and once after each byte.
 * SendWithWake wraps a command in silent wake and resume sequences, and SendSilently turns the
 * echo off for its one call.
 */
#include "device/CommandSender.h"

#include <algorithm>
#include <cstring>

#include "device/CommandTable.h"

int CommandSender::Send(const char* command)
{
    // The echo leaves out the command's carriage return, which the pane
    // would show as a glyph inside the brackets.
    if (m_Commands.EchoCommands()) {
        std::string shown(command);
        shown.erase(std::remove(shown.begin(), shown.end(), '\r'), shown.end());
        m_Host.EchoCommand("\r\n>> Send Command: [" + shown + "]");
    }
    m_Host.CommandProgressStep();
    // Even silent sends wipe the reply head.
    m_Commands.ClearReplyHead();
    // An n-byte command gives n+1 progress steps and n×10 ms of waiting. For example, "#range
    // 5000\r" is 12 bytes: 13 steps and 120 ms.
    for (const char* p = command; *p; ++p) {
        m_Host.WriteCommandByte(static_cast<unsigned char>(*p));
        m_Pacer.Wait(10);
        m_Host.CommandProgressStep();
    }
    return 1;
}

int CommandSender::SendFormatted(const std::string& text)
{
    char buffer[kFormattedCommandMax + 1];
    // Longer text is cut to the limit, and the extra byte holds the terminator. An embedded NUL
    // ends the command early in Send.
    const size_t length = std::min(text.size(), kFormattedCommandMax);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return Send(buffer);
}

void CommandSender::SendSilently(const char* command)
{
    CommandEchoOff quiet(m_Commands);
    Send(command);
}

int CommandSender::SendWithWake(const char* command)
{
    SendSilently(kAttentionSequence);
    m_Pacer.Wait(200);
    const int result = Send(command);
    m_Pacer.Wait(300);
    SendSilently(kResumeSequence);
    return result;
}
