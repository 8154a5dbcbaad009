#pragma once
// A playback's pace as the ping processor asks it: which played pings are
// drawn, the wait after each, and the operator's steps in step mode.

#include <cstdint>

class PlaybackPace {
public:
    // Whether a played echosounder ping is drawn (every fifth at the normal
    // pace, at most every 100 ms faster).
    virtual bool PlayedRedrawDue(int32_t counter, int64_t nowMs) = 0;
    // The wait after a played ping: `normalMs` by the chosen speed, or at the
    // recording's pace from its stamp (`secondsOfDay`, -1 without one).
    virtual int32_t PlayedPingWait(int32_t normalMs, double secondsOfDay) = 0;
    // Step mode: the processor halts after each ping until a step is taken,
    // or until the wait ends (the operator leaves, stops or seeks).
    virtual bool Stepping() const = 0;
    virtual bool TakeStep() = 0;
    virtual bool StepWaitEnds() const = 0;

protected:
    ~PlaybackPace() = default;
};
