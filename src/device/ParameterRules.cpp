#include "device/ParameterRules.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <iterator>

#include "device/NumberText.h"
#include "platform/NumberReading.h"
#include "platform/TextSearch.h"

namespace {


std::string IntCommand(const char* name, int32_t value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "#%s %" PRId32 "\r", name, value);
    return buffer;
}

std::string FixedCommand(const char* name, float value, int decimals)
{
    return std::string("#") + name + " " + FormatFixed(value, decimals) + "\r";
}

template <typename T>
std::optional<std::string> Offer(T value, T& field, bool sendAll, std::string command)
{
    // For single precision, != also holds when either side is not a number.
    if (!(value != field) && !sendAll)
        return std::nullopt;
    field = value;
    return command;
}

}  // namespace

int TvgModeFromText(std::string_view text)
{
    int mode = 0;
    const char* const keys[] = {"Mode 0", "Mode 1", "Mode 2", "Mode 3"};
    for (int k = 0; k < 4; ++k)
        if (Contains(text, keys[k]))
            mode = k;
    return mode;
}

int OutputModeFromText(std::string_view text)
{
    struct Word {
        const char* key;
        int mode;
    };
    const Word words[] = {
        {"Simple", 1}, {"NMEA", 3}, {"Fixed 200", 4}, {"Fixed 500", 5}, {"Fixed 1000", 6}};
    int mode = 2;
    for (const Word& w : words)
        if (Contains(text, w.key))
            mode = w.mode;
    return mode;
}

namespace {

// How a row's list text becomes its value.
enum class Reading {
    Metres,      // whole metres, sent and stored as millimetres
    Decimal,     // single precision, sent with `decimals` places
    Whole,       // cut towards zero
    TvgMode,     // "Mode 0" .. "Mode 3"
    OutputMode,  // the output mode words
};

struct ApplyRowDef {
    Reading reading;
    int32_t DeviceParamsRecord::*whole;   // the field of whole-number rows
    float DeviceParamsRecord::*decimal;   // the field of decimal rows
    const char* command;
    int decimals;
};

// The rows in the order of the apply, which is the order of the commands.
constexpr ApplyRowDef kApplyRows[] = {
    {Reading::Metres, &DeviceParamsRecord::Range_mm, nullptr, "range", 0},
    {Reading::Decimal, nullptr, &DeviceParamsRecord::Interval_s, "interval", 2},
    {Reading::Whole, &DeviceParamsRecord::Threshold, nullptr, "threshold", 0},
    {Reading::Whole, &DeviceParamsRecord::Offset_mm, nullptr, "offset", 0},
    {Reading::Whole, &DeviceParamsRecord::Deadzone_mm, nullptr, "deadzone", 0},
    {Reading::Whole, &DeviceParamsRecord::PulseLength_us, nullptr, "txlength", 0},
    {Reading::TvgMode, &DeviceParamsRecord::TVG_Mode, nullptr, "tvgmode", 0},
    {Reading::Decimal, nullptr, &DeviceParamsRecord::TVG_Gain, "gain", 1},
    {Reading::Decimal, nullptr, &DeviceParamsRecord::TVG_Slope, "tvgslope", 2},
    {Reading::OutputMode, &DeviceParamsRecord::OutputMode, nullptr, "output", 0},
};
static_assert(std::size(kApplyRows) == kApplyListIds.size());
static_assert(kApplyRows[kOutputModeRow].reading == Reading::OutputMode);

// Whole metres to millimetres, held within 32 bits instead of wrapping.
int32_t MetresToMillimetres(std::string_view text)
{
    const int64_t mm = static_cast<int64_t>(ReadLeadingInt(text)) * 1000;
    return static_cast<int32_t>(mm > INT32_MAX ? INT32_MAX : (mm < INT32_MIN ? INT32_MIN : mm));
}

int32_t WholeValue(Reading reading, std::string_view text)
{
    switch (reading) {
    case Reading::Metres:
        return MetresToMillimetres(text);
    case Reading::TvgMode:
        return TvgModeFromText(text);
    case Reading::OutputMode:
        return OutputModeFromText(text);
    default:
        return ReadLeadingInt(text);
    }
}

}  // namespace

std::optional<std::string> ApplyRow(int row, std::string_view text, DeviceParamsRecord& params,
                                    bool sendAll)
{
    if (row < 0 || row >= static_cast<int>(std::size(kApplyRows)))
        return std::nullopt;
    const ApplyRowDef& def = kApplyRows[row];
    if (def.reading == Reading::Decimal) {
        const float v = ReadLeadingFloat(text);
        return Offer(v, params.*def.decimal, sendAll, FixedCommand(def.command, v, def.decimals));
    }
    const int32_t v = WholeValue(def.reading, text);
    // The range goes out as an unsigned number of millimetres.
    std::string command = IntCommand(def.command, v);
    if (def.reading == Reading::Metres) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "#%s %" PRIu32 "\r", def.command,
                      static_cast<uint32_t>(v));
        command = buffer;
    }
    std::optional<std::string> offered = Offer(v, params.*def.whole, sendAll, std::move(command));
    // The output mode is stored whether or not it is sent.
    if (def.reading == Reading::OutputMode)
        params.*def.whole = v;
    return offered;
}

void ApplyAltimeterGeometry(DeviceParamsRecord& params)
{
    if (params.OutputMode != 1 && params.OutputMode != 3)
        return;
    params.Resolution = params.Range_mm > 45000 ? 15.0f : 7.5f;
    params.NSamples = TruncateToInt32(static_cast<float>(params.Range_mm) / params.Resolution);
}
