#include "intake/BottomRule.h"

#include <cmath>

namespace {

// The altimeter output modes give no range of their own: their altitude is
// only checked against zero and the dead zone.
bool EchosounderMode(int32_t outputMode)
{
    return outputMode != 1 && outputMode != 3;
}

}  // namespace

bool IsBottomDetected(const DeviceParamsRecord& params)
{
    const float altitude = params.Altitude_mm;
    if (!std::isfinite(altitude) || !(altitude > 0.0f))
        return false;
    if (altitude <= static_cast<float>(params.Deadzone_mm))
        return false;
    if (EchosounderMode(params.OutputMode) && params.Range_mm > 0 &&
        altitude > static_cast<float>(params.Range_mm))
        return false;
    return true;
}
