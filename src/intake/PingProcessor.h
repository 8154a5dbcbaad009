#pragma once
// The ping stream processor: every line from the instrument or from a played
// file updates the parameter record and becomes part of a ping row in the
// store. What a ping sets off outside the intake goes to its PingEvents; its
// waits (a played ping's pace, step mode) go through its pacer, which keeps
// the program working while it waits, so a line taken during a wait is
// processed nested inside it.

#include <cstdint>
#include <string_view>

#include "intake/RedrawClock.h"

class DeviceIntake;
struct EchoMarkers;
class PingEvents;
class PingStore;
class Pacer;
class TestSignalGenerator;

class PingProcessor {
public:
    PingProcessor(DeviceIntake& intake, PingStore& pings, TestSignalGenerator& generator,
                  PingEvents& events, Pacer& pacer)
        : m_Intake(intake), m_Pings(pings), m_Generator(generator), m_Events(events),
          m_Pacer(pacer)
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
    PingEvents& m_Events;
    Pacer& m_Pacer;
    RedrawPace m_LivePace = RedrawPace::EachPing;
};
