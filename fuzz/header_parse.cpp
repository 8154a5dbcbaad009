// The ping header parse and the key reader over arbitrary lines.
//
// Input: the first line (up to its LF, at most 24 bytes) is a key for the
// key reader; every further line goes through the header parse into one
// record, as consecutive lines of a stream do, and through the key reader
// with that key.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "intake/HeaderFields.h"
#include "intake/KeyValue.h"

namespace {

// Text fields always end inside the field.
void CheckTextField(const char (&field)[64])
{
    if (std::string_view(field, sizeof field).find('\0') == std::string_view::npos)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t keyEnd = input.find('\n');
    std::string_view key = input.substr(0, keyEnd).substr(0, 24);
    input = keyEnd == std::string_view::npos ? std::string_view() : input.substr(keyEnd + 1);

    DeviceParamsRecord params;
    int32_t dbtSeen = 0;
    while (!input.empty()) {
        const size_t end = input.find('\n');
        const std::string_view line =
            end == std::string_view::npos ? input : input.substr(0, end + 1);
        input.remove_prefix(line.size());

        ParseHeaderFields(line, params, dbtSeen);
        CheckTextField(params.TimeLocal);
        CheckTextField(params.TimeUTC);
        CheckTextField(params.TimeWorkText);

        float value = 1.0f;
        const bool found = ReadKeyValue(line, key, value);
        if (!found && value != 0.0f)
            std::abort();
        if (std::isnan(value))
            std::abort();
    }
    return 0;
}
