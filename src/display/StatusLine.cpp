/*
 * Builds the status line from one device parameter record: the local time prefix, the altitude or
 * the no-bottom text, the temperature, and pitch and roll when any angle is set.
 */
#include "display/StatusLine.h"

#include <cstdio>
#include <cstring>

#include "intake/BottomRule.h"

std::string StatusPrefix(const DeviceParamsRecord& params)
{
    const char* field = params.TimeLocal;
    // Bounded by the field's size, so a field without a terminating null is not read past its end.
    const size_t length = ::strnlen(field, sizeof params.TimeLocal);
    if (length == 0)
        return {};
    std::string prefix;
    // The two spaces are appended before filtering. An empty field gives no prefix and no spaces.
    for (char c : std::string(field, length) + "  ") {
        if (c != '#' && c != '\r' && c != '\n')
            prefix += c;
    }
    return prefix;
}

std::string StatusLineText(const DeviceParamsRecord& params)
{
    const std::string prefix = StatusPrefix(params);
    const double altitudeM = static_cast<double>(params.Altitude_mm / 1000);
    const double temperature = static_cast<double>(params.Temperature);
    // A ping without a detected bottom shows no depth at all.
    char altitude[64];
    if (IsBottomDetected(params))
        std::snprintf(altitude, sizeof altitude, "%.3f m", altitudeM);
    else
        std::snprintf(altitude, sizeof altitude, "%s", kNoBottomText);
    // The prefix is at most 66 bytes, the numbers at most a few hundred.
    char text[512];
    // The form is chosen by the sum of the three angles, so values that cancel to zero take the
    // short form.
    if (params.Pitch_deg + params.Roll_deg + params.VertRotationPos_deg != 0.0f) {
        // The literal breaks right after the hex escape, because a hex escape would otherwise take
        // the following C as a digit.
        std::snprintf(text, sizeof text,
                      "%s Altitude: %s    Temperature: %.2f\xB0"
                      "C          Pitch:%4.1f    Roll: %4.1f   ",
                      prefix.c_str(), altitude, temperature,
                      static_cast<double>(params.Pitch_deg), static_cast<double>(params.Roll_deg));
    } else {
        std::snprintf(text, sizeof text, "%s Altitude: %s      Temperature: %.2f\xB0" "C  ",
                      prefix.c_str(), altitude, temperature);
    }
    return text;
}
