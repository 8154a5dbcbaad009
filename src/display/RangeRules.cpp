/*
 * Derives, from the Range text and the instrument's values, how many slots, what depth range and
 * what grid step the display uses.
 */
#include "display/RangeRules.h"

#include "platform/NumberReading.h"

#include <cmath>

int64_t SamplesShown(const std::string& rangeText, float resolution, int32_t nSamples,
                     int32_t rangeMm)
{
    const float r = ReadLeadingFloat(rangeText);
    const double quotient = static_cast<double>(r) * 1000.0 / static_cast<double>(resolution);
    // A quotient that is no finite number (resolution 0) counts as below 1.
    int64_t s = 0;
    if (std::isfinite(quotient))
        s = static_cast<int64_t>(std::fmax(std::fmin(quotient, 9.0e15), -9.0e15));
    // Any text containing Auto overrides the number, and the doubling below applies to it too.
    if (rangeText.find("Auto") != std::string::npos)
        s = nSamples;
    if (rangeMm > 45000)
        s = 2 * s;
    if (s < 1)
        s = 1000;
    return s < kMaxSamplesShown ? s : kMaxSamplesShown;
}

float DepthRangeMetres(const std::string& rangeText, int32_t rangeMm)
{
    float r = 0.0f;
    if (rangeText.find("Auto") != std::string::npos) {
        // The instrument's range in whole metres.
        const int32_t wholeMetres = rangeMm / 1000;
        // Integer division truncates, so 47500 mm gives 47 m.
        r = static_cast<float>(wholeMetres);
    }
    else
        r = ReadLeadingFloat(rangeText);
    // The negated test also turns NaN into 20.
    if (!(r > 0.0f))
        r = 20.0f;
    return r;
}

float DepthStep(float rangeMetres)
{
    float step = 0.5f;
    if (rangeMetres > 3.0f)
        step = 1.0f;
    if (rangeMetres > 6.0f)
        step = 2.0f;
    if (rangeMetres > 10.0f)
        step = 5.0f;
    if (rangeMetres > 30.0f)
        step = 10.0f;
    return step;
}
