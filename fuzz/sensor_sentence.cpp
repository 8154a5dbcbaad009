// The sensor sentence reader over arbitrary lines with each sentence name
// the intake asks for.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "intake/SensorSentence.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static constexpr std::string_view kIds[] = {"DBT", "DPT", "MTW", "XDR", "PTCH", "ROLL", ""};
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    for (const std::string_view id : kIds) {
        // A fresh record for each name keeps pitch and roll written under one name from reaching
        // the next.
        DeviceParamsRecord params;
        // The value starts non-zero so that a refused sentence which leaves it untouched, instead
        // of zeroing it, fails the check below.
        float value = 1.0f;
        const bool taken = ReadSensorSentence(line, id, value, params);
        if (!taken && value != 0.0f)
            std::abort();
        // Pitch and roll are checked for every name, since the reader takes the whole record.
        if (std::isnan(value) || std::isnan(params.Pitch_deg) || std::isnan(params.Roll_deg))
            std::abort();
    }
    return 0;
}
