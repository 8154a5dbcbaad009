/*
 * Out-of-line members of DeviceIntake: putting a whole line into the buffer, clearing it, stepping
 * the echosounder stream by one marker line, and giving up one ping or the whole stream.
 */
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
    // A longer line is cut to kLineLimit bytes, and the NUL goes in only when there is room, so a
    // cut line's end is known by LineLength alone.
    const size_t n = std::min(line.size(), static_cast<size_t>(kLineLimit));
    std::memcpy(m_LineBuf, line.data(), n);
    if (n < static_cast<size_t>(kLineLimit))
        m_LineBuf[n] = '\0';
    m_LineLen = static_cast<int32_t>(n);
    m_LineReady = 1;
}

void DeviceIntake::ClearLine()
{
    std::memset(m_LineBuf, 0, sizeof m_LineBuf);
    m_LineReady = 0;
    m_LineLen = 0;
}

EchoMarkers DeviceIntake::StepMarkerLine(std::string_view line)
{
    // The state is copied out, stepped as one value, and its four fields written back.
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
    m_PingState = PingPhase::Idle;
    m_HeaderState = HeaderPhase::None;
    NSInBuff = 0;
    m_Gap.Resume().Start();
}

void DeviceIntake::ResetStream()
{
    m_HasCompleted = false;
    NSInBuff = 0;
    m_LastPingSamples = 0;
    m_PingState = PingPhase::Idle;
    m_HeaderState = HeaderPhase::None;
    m_Gap = {};
}
