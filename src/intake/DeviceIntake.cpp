#include "intake/DeviceIntake.h"

#include <algorithm>
#include <cstring>

#include "intake/PingRows.h"

void DeviceIntake::CountPing()
{
    last_ping = NextPingCount(last_ping);
}

void DeviceIntake::PutLine(std::string_view line)
{
    const size_t n = std::min(line.size(), static_cast<size_t>(kLineLimit));
    std::memcpy(m_LineBuf, line.data(), n);
    if (n < static_cast<size_t>(kLineLimit))
        m_LineBuf[n] = '\0';
    m_LineLen = static_cast<int32_t>(n);
    m_LineReady = 1;
}

int32_t DeviceIntake::TakeLine(char (&out)[kLineLimit])
{
    if (m_LineReady != 1)
        return -1;
    // The copy frees the buffer for the next line at once, and the nested
    // calls the processor's waits allow cannot change the line taken.
    const int32_t n = std::clamp(m_LineLen, 0, kLineLimit - 1);
    std::memcpy(out, m_LineBuf, static_cast<size_t>(n));
    out[n] = '\0';
    m_LineReady = 0;
    m_LineBuf[0] = '\0';
    return n;
}

void DeviceIntake::ClearLine()
{
    std::memset(m_LineBuf, 0, sizeof m_LineBuf);
    m_LineReady = 0;
    m_LineLen = 0;
}

EchoMarkers DeviceIntake::StepStream(std::string_view line)
{
    EchoStreamState state = Stream();
    const EchoMarkers marks = StepEchoStream(line, state);
    m_PingState = state.pingState;
    m_HeaderState = state.headerState;
    NSInBuff = state.samplesInRow;
    m_LastPingSamples = state.lastPingSamples;
    return marks;
}

void DeviceIntake::AbandonPing()
{
    m_PingState = 0;
    m_HeaderState = 0;
    NSInBuff = 0;
    m_Gap.Resume().Start();
}

void DeviceIntake::ResetStream()
{
    NSInBuff = 0;
    m_LastPingSamples = 0;
    m_PingState = 0;
    m_HeaderState = 0;
    m_Gap = {};
}
