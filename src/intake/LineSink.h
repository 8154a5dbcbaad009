#pragma once
// Where the ping processor's lines come from and go before it reads them:
// the instrument (live) or a played file, and the data log that keeps the
// instrument's lines.

#include <cstdint>

class LineSink {
public:
    // True while lines come from the instrument rather than from a played file.
    virtual bool Live() const = 0;
    // Each line the processor takes, before anything else is done with it.
    virtual void LineTaken(const char* line, int32_t length) = 0;
    // The local standard time of day now, in seconds, as the data log's
    // "#TimeLocal" stamps carry it: the time a live ping is shown with.
    virtual double SecondsOfDayNow() const = 0;
    // The simple altimeter's backlog guard: all but the newest bytes of the
    // instrument's stream are given up (a gap).
    virtual void TrimBacklog() = 0;

protected:
    ~LineSink() = default;
};
