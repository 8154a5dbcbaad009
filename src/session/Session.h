#pragma once
// The line path below the window: the serial link and the connection's
// state, the intake and the ping processor, the data log with its gap
// records, the GPS sentences and a playback's state. Every completed ping
// (and each GPS sentence, instrument reply and the steps of a ping) is
// published to the listeners registered with `Listeners()`; the operator is
// told through one report; every wait goes through the one pacer.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "device/DeviceCommands.h"
#include "intake/DeviceIntake.h"
#include "intake/GpsIntake.h"
#include "intake/LineSink.h"
#include "intake/PingProcessor.h"
#include "intake/PingPublisher.h"
#include "intake/PingRequests.h"
#include "intake/PingStore.h"
#include "intake/PlaybackPace.h"
#include "intake/TestSignalGenerator.h"
#include "logging/DataLog.h"
#include "playback/PlaybackState.h"
#include "serial/ConnectionState.h"
#include "serial/SerialLink.h"
#include "session/ConnectSequence.h"
#include "session/PlaybackLoop.h"

class OperatorReport;
class Pacer;

class Session final : private LineSink, private PlaybackPace, private PingRequests {
public:
    Session(OperatorReport& report, Pacer& pacer);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Where the pings and lines go: listeners are added at start-up.
    PingPublisher& Listeners() { return m_Publisher; }

    SerialLink& Link() { return m_Link; }
    const SerialLink& Link() const { return m_Link; }
    ConnectionState& Connection() { return m_Connection; }
    const ConnectionState& Connection() const { return m_Connection; }
    DeviceCommands& Commands() { return m_Commands; }
    PingStore& Pings() { return m_Pings; }
    DeviceIntake& Intake() { return m_Intake; }
    const DeviceIntake& Intake() const { return m_Intake; }
    TestSignalGenerator& Generator() { return m_Generator; }
    PingProcessor& Processor() { return m_Processor; }
    DataLog& Log() { return m_Log; }
    const DataLog& Log() const { return m_Log; }
    GpsIntake& Gps() { return m_Gps; }
    PlaybackState& Playback() { return m_Playback; }
    const PlaybackState& Playback() const { return m_Playback; }

    // One press of the Connect/Disconnect button; its phase between presses.
    PressOutcome Press(ConnectView& view, const ConnectChoices& choices)
    {
        return m_Sequence.Press(view, choices);
    }
    ConnectPhase Phase() const { return m_Sequence.Phase(); }
    // The data log a connect opens, into the folder the text names.
    void OpenLogAtConnect(ConnectView& view, const std::string& folderText)
    {
        m_Sequence.OpenLog(view, folderText);
    }

    // Plays the log the playback state names through the processor.
    bool Play(PlayedFileView& view) { return m_Loop.Play(view); }

    // True while lines come from the instrument (connected, or the connect
    // sequence under way) rather than from a played file.
    bool LiveIntake() const { return m_Connection.Live(); }
    // Asked at each echosounder ping: whether it writes its debug text to
    // the console (the hidden debug switch's state).
    void SetDebugTextQuery(std::function<bool()> shown) { m_DebugText = std::move(shown); }

    // Bytes arrived on the instrument or GPS channel: guards both receive
    // rings against an excessive backlog, cuts the instrument's bytes into
    // lines for the processor and lets the GPS intake empty its ring. True
    // when the instrument's bytes were turned away (they arrived during a
    // wait inside another arrival, or a file plays back): they must be
    // announced again later.
    bool TakeArrivedBytes();
    // The waiting line through the ping processor.
    void ProcessLine() { m_Processor.ProcessLine(); }
    // The GPS ring's sentences into the data log's GPS block and to the
    // listeners; the bytes left waiting.
    int TakeGpsBytes();

    // A gap of `bytes` in the instrument's stream: the ping under way is
    // abandoned and the line after the gap is dropped, with a "#DataGap"
    // record in the data log in its place. `lineCut`: the lost bytes did not
    // end with a LF, so the next line lost its start.
    void NoteDeviceGap(int64_t bytes, bool lineCut);
    void AbandonPing() { m_Processor.AbandonPing(); }
    // With each assembled line: true when it is the fragment after a gap,
    // which is dropped (and the gap recorded).
    bool DropLineAfterGap();
    void WriteGapRecord();

private:
    bool AssembleDeviceLines();
    // LineSink: the data log keeps the instrument's lines.
    bool Live() const override { return LiveIntake(); }
    void LineTaken(const char* line, int32_t length) override;
    double SecondsOfDayNow() const override;
    void TrimBacklog() override;
    // PlaybackPace: the played file's state and the operator's steps.
    bool PlayedRedrawDue(int32_t counter, int64_t nowMs) override;
    int32_t PlayedPingWait(int32_t normalMs, double secondsOfDay) override;
    bool Stepping() const override;
    bool TakeStep() override;
    bool StepWaitEnds() const override;
    // PingRequests.
    bool DebugTextShown() const override { return m_DebugText && m_DebugText(); }
    bool RereadPending() const override { return m_Commands.RereadPending(); }

    SerialLink m_Link;
    ConnectionState m_Connection;
    DeviceCommands m_Commands;
    PingStore m_Pings;
    DeviceIntake m_Intake;
    TestSignalGenerator m_Generator;
    OperatorReport& m_Report;
    PingPublisher m_Publisher;
    PingProcessor m_Processor;
    DataLog m_Log;
    GpsIntake m_Gps;
    PlaybackState m_Playback;
    std::function<bool()> m_DebugText;
    ConnectSequence m_Sequence;
    PlaybackLoop m_Loop;
};
