#pragma once
// What the ping stream publishes: each listener registered with the
// publisher hears every event and overrides only those it acts on, so a new
// consumer of pings is one more listener and touches no other.

#include <cstdint>
#include <string>
#include <string_view>

struct DeviceParamsRecord;

// A ping just completed: its parameter record (header, sensors, altitude),
// the store's counter after it (the next ping's; 0 only before any ping was
// counted), whether it came from the instrument, and when it completed.
struct CompletedPing {
    const DeviceParamsRecord& params;
    int32_t nextCounter = 0;
    bool live = false;
    int64_t steadyMs = 0;
};

class PingListener {
public:
    virtual ~PingListener() = default;

    // ---- lines that are not part of a ping ------------------------------------
    virtual void GpsSentence(const char* /*line*/) {}
    // A line the instrument sent of its own (live only).
    virtual void InstrumentReply(std::string_view /*line*/) {}

    // ---- the bytes of one arrival ----------------------------------------------
    // The lines of one arrival of bytes are about to be taken, and have been
    // (pairs nest when an arrival comes during a wait inside another).
    virtual void LinesArriving() {}
    virtual void LinesTaken() {}

    // ---- a ping under way --------------------------------------------------------
    // The progress over a ping: its start, a step per 500 samples, its end.
    virtual void PingProgressStart() {}
    virtual void PingProgressStep() {}
    virtual void PingProgressEnd() {}
    virtual void DeviceLabel(const std::string& /*text*/) {}
    virtual void TvgModeLabel(const std::string& /*text*/) {}
    // The header asked for by a re-read is complete.
    virtual void HeaderReread() {}
    // The ping's header is read (its "##DataStart").
    virtual void PingHeaderRead() {}
    // The parameter record holds the ping's sensors and altitude.
    virtual void SensorsUpdated() {}
    // The ping `counter` (number `pingNumber`) is in the store with its time.
    virtual void PingStored(int32_t /*counter*/, int32_t /*pingNumber*/) {}

    // ---- a ping complete -----------------------------------------------------------
    virtual void PingCompleted(const CompletedPing& /*ping*/) {}
    // The echogram is to be drawn again now.
    virtual void Redraw() {}
    // A live ping came too soon after the last redraw: it is drawn a moment
    // later unless another redraw comes first.
    virtual void RedrawSoon() {}
};
