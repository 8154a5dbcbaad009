#pragma once
// The ping stream processor: every line from the instrument or from a played
// file updates the parameter record and becomes part of a ping row in the
// store. Each line first goes to its line sink (the data log); what a ping
// sets off outside the intake is published to its listener; a playback's
// pace and steps are asked of its pace, and its waits go through its pacer,
// which keeps the program working while it waits, so a line taken during a
// wait is processed nested inside it.

#include <cstdint>
#include <string_view>

#include "intake/RedrawClock.h"

class DeviceIntake;
struct EchoMarkers;
class LineSink;
class OperatorReport;
class Pacer;
class PingListener;
class PingRequests;
class PingStore;
class PlaybackPace;
class TestSignalGenerator;

class PingProcessor {
public:
    // Whom the processor asks and tells; each must outlive it.
    struct Links {
        LineSink& lines;
        PlaybackPace& pace;
        PingRequests& requests;
        PingListener& listener;
        OperatorReport& report;
        Pacer& pacer;
    };

    PingProcessor(DeviceIntake& intake, PingStore& pings, TestSignalGenerator& generator,
                  const Links& links)
        : m_Intake(intake), m_Pings(pings), m_Generator(generator), m_Lines(links.lines),
          m_Pace(links.pace), m_Requests(links.requests), m_Listener(links.listener),
          m_Report(links.report), m_Pacer(links.pacer)
    {
    }
    PingProcessor(const PingProcessor&) = delete;
    PingProcessor& operator=(const PingProcessor&) = delete;

    // Takes the line waiting in the intake's buffer, if any, and processes it.
    void ProcessLine();
    // The ping under way is given up unfinished: its row shows as an empty
    // column until the next ping takes it.
    void AbandonPing();

    // How live pings redraw the echogram; each ping unless set otherwise.
    void SetLiveRedrawPace(RedrawPace pace);
    RedrawPace LiveRedrawPace() const { return m_LivePace; }

private:
    void RedrawWhenDue(int64_t& clock);
    void StepWait(int64_t& clock);
    int32_t PlayedPingDelay(int32_t normalMs);
    void NotePingInfo();
    void PublishCompleted();
    void FinishAltimeterPing(int64_t& clock);
    void FinishAltimeterRow(int64_t& clock);
    void NmeaAltimeterPing();
    void SimpleAltimeterPing(std::string_view line);
    void EndOfEchosounderPing();
    void ShowTvgModeText();
    void EchosounderMarkers(const EchoMarkers& marks);
    // The steps of every echosounder line, inline in ProcessLine: the call
    // would cost a tenth of a sample line's time.
    inline void EchosounderLine(std::string_view line, bool hasHash);

    DeviceIntake& m_Intake;
    PingStore& m_Pings;
    TestSignalGenerator& m_Generator;
    LineSink& m_Lines;
    PlaybackPace& m_Pace;
    PingRequests& m_Requests;
    PingListener& m_Listener;
    OperatorReport& m_Report;
    Pacer& m_Pacer;
    RedrawPace m_LivePace = RedrawPace::EachPing;
};
