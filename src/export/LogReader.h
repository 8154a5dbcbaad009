#pragma once
// Reads a data log without the window: the bytes become lines by the
// playback's line rule, each line goes through the header parse and the
// ping stream rules of the live processor, and every completed ping is
// handed on with the values the program holds for it at that moment and the
// record's time stamps. A ping cut by a "#DataGap" record, or left without
// its "##DataEnd", is reported and not handed on. An echosounder ping with
// "#NSamples" or "#NSamples" - 1 sample lines is whole; one with another
// count is handed on with the samples it carried, and the first of them in a
// log is reported. Memory stays bounded: one line
// and one ping row at a time.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "intake/PingHistoryShape.h"
#include "export/NmeaFix.h"
#include "export/PingPosition.h"
#include "intake/RecordTime.h"
#include "intake/DeviceParams.h"
#include "intake/RowScale.h"

enum class PingKind { Echosounder, NmeaAltimeter, SimpleAltimeter };

struct ExportPing {
    PingKind kind = PingKind::Echosounder;
    int64_t sequence = 0;  // 1 for the file's first ping
    const DeviceParamsRecord* params = nullptr;
    std::optional<RecordTime> local;  // the record's time stamps
    std::optional<RecordTime> utc;
    // The UTC stamp was written for this ping, not kept from an earlier one
    // (an NMEA altimeter ping logged with the GPS connected gets none).
    bool stamped = false;
    // The GPS position at the ping's time; the reader leaves it empty, a
    // PingPositioner fills it in.
    std::optional<PingPosition> position;
    const int32_t* samples = nullptr; // received sample values kept (echosounder, keepSamples)
    int32_t sampleCount = 0;          // values at `samples`
    int64_t receivedSamples = 0;      // samples the ping carried, kept or not
    const int32_t* row = nullptr;     // the ping's kPingHistorySlots slots as the display stores them
    RowScale rowScale;                // the depth of the row's slots and how many hold data
    int64_t offset = 0;               // byte offset of the line that completed the ping
};

struct ReaderCallbacks {
    std::function<void(const ExportPing&)> ping;
    // Every GPS fix, with the record's UTC stamp at that moment.
    std::function<void(const GpsFix&, const std::optional<RecordTime>& utc)> fix;
    // One problem of the input; offset -1 when no byte position applies.
    std::function<void(int64_t offset, const std::string& text)> problem;
    // Called after every chunk read; returning false cancels the read.
    std::function<bool(int64_t done, int64_t total)> progress;
};

struct ReadSummary {
    bool opened = false;
    std::string error;      // why the file could not be read, when it could not
    int64_t bytes = 0;      // bytes read
    int64_t lines = 0;
    int64_t recognisedLines = 0;  // header keys, sensor or GPS sentences, time stamps
    int64_t pings = 0;
    int64_t badChecksums = 0;
    int64_t longLines = 0;
    int64_t dataGaps = 0;           // "#DataGap" records
    int64_t gapPings = 0;           // pings cut by a gap: not exported
    int64_t sampleCountPings = 0;   // echosounder pings exported with a sample count
                                    // their header's "#NSamples" does not give
    bool truncatedPing = false;
    bool cancelled = false;
    // Positive evidence of a data log was found (see LogEvidence.h): a file
    // without it is not one, whatever its lines happened to parse as.
    bool evidence = false;
    bool IsDataLog() const { return evidence; }
};

struct ReaderOptions {
    // The program's Output Mode list set to "Altimeter Simple": plain number
    // lines are altitudes. Without it the stream starts as an echosounder
    // stream (NMEA depth sentences switch to the NMEA altimeter themselves).
    bool simpleAltimeter = false;
    // Problems of one kind reported one by one up to this count, then only
    // in the summary.
    int problemLimit = 10;
    // Whether pings carry their received samples (the samples table).
    bool keepSamples = true;
};

ReadSummary ReadDataLog(const std::string& path, const ReaderOptions& options,
                        const ReaderCallbacks& callbacks);

// Whether the start of a data log looks like a simple altimeter recording:
// plain number lines after the header and no ping header or depth sentence.
bool LooksLikeSimpleAltimeter(const std::string& path);
