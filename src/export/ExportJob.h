#pragma once
// One data log into its export files: the pings table, the samples table,
// the GPS track (GeoJSON and/or GPX) and the echogram image, with the event
// marks of the events file beside the log in the pings table and the track
// files. Shared by the command-line exporter and the program's "Export data
// log..." entry.

#include <cstdint>
#include <string>
#include <vector>

#include "export/EchogramPng.h"
#include "export/LogReader.h"
#include "export/OutputPlan.h"

// Which outputs, where (OutputChoice), and how they are made.
struct ExportOptions : OutputChoice {
    PngStyle pngStyle;
    // Plain number lines are simple altimeter pings: -1 decides from the
    // start of the file, 0 never, 1 always.
    int simpleAltimeter = -1;
    // Files no output may replace besides the input itself: the other
    // inputs of the same run and the outputs written so far (see
    // ProtectInputs).
    ProtectedFiles protect;

    const OutputChoice& Choice() const { return *this; }
};

class ExportObserver {
public:
    virtual ~ExportObserver() = default;
    // One problem of the input; offset -1 when no byte position applies.
    virtual void Problem(const std::string& input, int64_t offset, const std::string& text) = 0;
    // Bytes of the current reading done out of `total`; `pass` counts from 1
    // to `passes` (the image needs a second reading). False cancels.
    virtual bool Progress(const std::string& input, int64_t done, int64_t total, int pass,
                          int passes)
    {
        (void)input, (void)done, (void)total, (void)pass, (void)passes;
        return true;
    }
};

struct ExportResult {
    bool ok = false;
    bool cancelled = false;
    std::string error;  // why the input was not converted
    int64_t pings = 0;
    ReadSummary summary;
    std::vector<std::string> written;  // paths of the outputs, once in place
};

// "246 pings", the pings left out for data gaps and those exported with a
// sample count their header does not give.
std::string ConvertedText(const ExportResult& result);

// Converts one input. Its outputs appear only when it was converted: they
// are written under temporary names and renamed into place together at the
// end, so an input that fails leaves none of them.
ExportResult ExportDataLog(const std::string& input, const ExportOptions& options,
                           ExportObserver& observer);
