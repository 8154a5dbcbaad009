#pragma once
// The instrument's side of the intake: the line buffer the receive dispatch
// (or a played file) fills, the echosounder stream's ping and header state,
// whether a DBT sentence was seen, and the gap under way in the stream. The
// ping processor (intake/PingProcessor) reads and moves this state.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "intake/DataGap.h"
#include "intake/DeviceParams.h"
#include "intake/LineAssembly.h"
#include "intake/LineBytes.h"
#include "intake/PingStream.h"

class DeviceIntake {
public:
    // ---- the device parameters and the ping counter ---------------------------
    // The parameter record the header keys and sensor sentences fill.
    DeviceParamsRecord& Params() { return DeviceParams; }
    const DeviceParamsRecord& Params() const { return DeviceParams; }
    // The count of pings taken; the next ping goes into PingRow(LastPing()).
    int32_t LastPing() const { return last_ping; }
    void SetLastPing(int32_t counter) { last_ping = counter; }
    // One more ping taken (the count wraps as the instrument's does).
    void CountPing();
    // The record as the newest completed ping left it: what the readouts,
    // the depth figure and the status line show, while the record itself
    // already takes the next ping's header. Nothing before the first ping
    // of a connection or a playback.
    const DeviceParamsRecord* CompletedParams() const { return m_HasCompleted ? &m_Completed : nullptr; }
    void KeepCompletedParams()
    {
        m_Completed = DeviceParams;
        m_HasCompleted = true;
    }
    void ForgetCompletedParams() { m_HasCompleted = false; }

    // ---- the line buffer ----------------------------------------------------
    // The line gathered so far (complete while LineReady()).
    const char* Line() const { return m_LineBuf; }
    int32_t LineLength() const { return m_LineLen; }
    bool LineReady() const { return m_LineReady != 0; }
    // Bytes taken from the ring, or from the played file since its start.
    int32_t BytesIn() const { return m_BytesIn; }
    void SetBytesIn(int32_t bytes) { m_BytesIn = bytes; }
    // The bytes the instrument's ring held when the last notification came.
    int32_t DeviceBacklog() const { return m_DeviceBacklog; }
    void SetDeviceBacklog(int32_t bytes) { m_DeviceBacklog = bytes; }

    // `line` (at most kLineLimit bytes, the rest cut) waits as a complete
    // line for the processor.
    void PutLine(std::string_view line);
    // Copies the waiting line into `out` with a NUL after it and frees the
    // buffer for the next line; -1 when no line waits.
    int32_t TakeLine(char (&out)[kLineLimit])
    {
        if (m_LineReady != 1)
            return -1;
        // The copy frees the buffer for the next line at once, and the
        // nested calls the processor's waits allow cannot change the line
        // taken.
        const int32_t n = std::clamp(m_LineLen, 0, kLineLimit - 1);
        std::memcpy(out, m_LineBuf, static_cast<size_t>(n));
        out[n] = '\0';
        m_LineReady = 0;
        m_LineBuf[0] = '\0';
        return n;
    }
    // The waiting line is not processed.
    void DropLine() { m_LineReady = 0; }
    // The line gathered so far is given up; the next byte starts a new one.
    void RestartLine() { m_LineLen = 0; }
    // An empty buffer with no line waiting (a new connection).
    void ClearLine();

    // A played file's bytes by the shared line rule: each byte is stored,
    // then finished; FinishByte is true when the byte completed a line,
    // which then waits for the processor.
    void StoreByte(char ch) { StoreLineByte(m_LineBuf, kLineLimit, m_LineLen, ch); }
    bool FinishByte(char ch)
    {
        if (!FinishLineByte(m_LineBuf, kLineLimit, m_LineLen, ch))
            return false;
        m_LineReady = 1;
        return true;
    }

    // Cuts the bytes waiting in `source` into lines, handing each complete
    // line to `onLine`. A call made while another is still cutting (a
    // notification handled inside the processor's waits) takes nothing: it
    // would write into the line the outer call is cutting. Returns true when
    // such a call was turned away, so its bytes need a fresh notification.
    template <class Source, class OnLine>
    bool Assemble(Source& source, OnLine&& onLine)
    {
        if (m_AssemblingLines) {
            m_AssemblingLines = 2;
            return false;
        }
        m_AssemblingLines = 1;
        AssembleLines(source, LineAssemblyState{m_LineBuf, m_LineLen, m_LineReady, m_BytesIn},
                      onLine);
        const bool turnedAway = m_AssemblingLines == 2;
        m_AssemblingLines = 0;
        return turnedAway;
    }

    // ---- the echosounder stream -----------------------------------------------
    PingPhase PingState() const { return m_PingState; }
    HeaderPhase HeaderState() const { return m_HeaderState; }
    // Slots filled in the current row.
    int32_t SamplesInRow() const { return NSInBuff; }
    void SetSamplesInRow(int32_t count) { NSInBuff = count; }
    // Slots the last completed ping filled.
    int32_t LastPingSamples() const { return m_LastPingSamples; }
    EchoStreamState Stream() const
    {
        return {m_PingState, m_HeaderState, NSInBuff, m_LastPingSamples};
    }
    // The marker lines of `line` move the stream state; every marker holds
    // a "#", so a line without one (`hasHash` false) is passed at once.
    EchoMarkers StepStream(std::string_view line, bool hasHash)
    {
        if (!hasHash)
            return {};
        return StepMarkerLine(line);
    }
    // The ping is taken: the stream waits for the next one.
    void PingTaken() { m_PingState = PingPhase::Idle; }
    // The header shown: the next re-read waits for a fresh header.
    void HeaderShown() { m_HeaderState = HeaderPhase::None; }
    // No ping or header under way and no slot filled.
    void AbandonPing();
    // The stream as at a fresh connection: no ping, no header, no counts.
    void ResetStream();

    // Set once a DBT sentence was seen; DPT then makes no ping.
    int32_t& DbtSeen() { return m_DbtSeen; }
    int32_t DbtSeen() const { return m_DbtSeen; }

    // The gap under way in the instrument's stream and where pings resume.
    StreamGap& Gap() { return m_Gap; }
    const StreamGap& Gap() const { return m_Gap; }

    // ---- redraw pacing of the ping branches --------------------------------------
    // Whole seconds (steady clock) of the last redraw after a ping of each
    // branch; 0 means "redraw at the next ping".
    int64_t& LastRedrawEcho() { return m_LastRedrawEcho; }
    int64_t& LastRedrawNmea() { return m_LastRedrawNmea; }
    int64_t& LastRedrawSimple() { return m_LastRedrawSimple; }

    // ---- a watcher of the line handoff (tests and benchmarks) -------------------
    using LineProbe = void (*)(void* context, const char* line, int32_t length);
    void SetLineProbe(LineProbe probe, void* context = nullptr)
    {
        m_LineHandoffProbe = probe;
        m_LineHandoffContext = context;
    }
    // Shows the waiting line to the probe, when one is set.
    void ShowLineToProbe() const
    {
        if (m_LineHandoffProbe)
            m_LineHandoffProbe(m_LineHandoffContext, m_LineBuf, m_LineLen);
    }

private:
    EchoMarkers StepMarkerLine(std::string_view line);

    DeviceParamsRecord DeviceParams;
    DeviceParamsRecord m_Completed;
    bool m_HasCompleted = false;
    int32_t last_ping = 0;

    char m_LineBuf[kLineLimit] = {};
    int32_t m_LineLen = 0;
    int32_t m_LineReady = 0;
    int32_t m_BytesIn = 0;
    int32_t m_DeviceBacklog = 0;
    // 1 while Assemble runs; 2 when a nested call was turned away.
    int32_t m_AssemblingLines = 0;

    PingPhase m_PingState = PingPhase::Idle;
    HeaderPhase m_HeaderState = HeaderPhase::None;
    int32_t NSInBuff = 0;
    int32_t m_LastPingSamples = 0;
    int32_t m_DbtSeen = 0;
    StreamGap m_Gap;

    int64_t m_LastRedrawEcho = 0;
    int64_t m_LastRedrawNmea = 0;
    int64_t m_LastRedrawSimple = 0;

    LineProbe m_LineHandoffProbe = nullptr;
    void* m_LineHandoffContext = nullptr;
};
