// The parameter-list texts: arbitrary typed texts through every row of the
// parameter apply, the mode texts, the leading-number reader and the
// instrument's info lines, then the record they leave back into list texts.
//
// Input: lines; each line is offered to every apply row in turn (every
// other line with "send all" set) and read as an info line.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "device/DeviceParamsText.h"
#include "device/InfoLine.h"
#include "device/ParameterRules.h"
#include "platform/NumberReading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    DeviceParamsRecord params;
    bool sendAll = false;
    while (!input.empty()) {
        const size_t end = input.find('\n');
        const std::string_view line =
            end == std::string_view::npos ? input : input.substr(0, end + 1);
        input.remove_prefix(line.size());

        const double number = ReadLeadingNumber(line);
        if (!std::isfinite(number) || !std::isfinite(ToSingle(number)))
            std::abort();
        ReadLeadingInteger(line);
        ReadLeadingInt(line);
        ReadNumberAt(line, line.size() / 2);

        const int tvg = TvgModeFromText(line);
        if (tvg < 0 || tvg > 3)
            std::abort();
        const int mode = OutputModeFromText(line);
        if (mode < 1 || mode > 6)
            std::abort();

        for (int row = 0; row < static_cast<int>(kApplyListIds.size()); ++row) {
            const auto command = ApplyRow(row, line, params, sendAll);
            if (sendAll && !command)
                std::abort();  // "send all" sends every row
            if (command && command->empty())
                std::abort();
        }
        ApplyAltimeterGeometry(params);
        ParseInfoLine(line, params);
        sendAll = !sendAll;

        for (const auto& [id, text] : DeviceParamsTexts(params)) {
            if (id <= 0 || text.find('\0') != std::string::npos)
                std::abort();
        }
    }
    return 0;
}
