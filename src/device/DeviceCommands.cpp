/*
 * Resets the command state and ends the reply text. EndReply clamps the length to 0..capacity, so
 * the terminator always lands inside the buffer.
 */
#include "device/DeviceCommands.h"

#include <algorithm>
#include <cstring>

void DeviceCommands::Reset()
{
    m_EchoCommands = 1;
    m_SendAllParams = 0;
    m_RereadPending = 0;
    ClearReplyDisplay();
}

void DeviceCommands::ClearReplyDisplay()
{
    m_ReplyLen = 0;
    m_ReplyLinePos = 0;
}

void DeviceCommands::ClearReplyHead()
{
    std::memset(m_ReplyBuf, 0, 20000);
}

void DeviceCommands::EndReply(int32_t length)
{
    m_ReplyBuf[std::clamp(length, 0, ReplyCapacity())] = '\0';
}
