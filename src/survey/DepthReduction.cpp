#include "survey/DepthReduction.h"

namespace {

// Sound in sea and fresh water lies within these; a header figure outside
// (0 when the instrument sends none) is not the instrument's sound speed.
constexpr int32_t kSlowest = 1300;
constexpr int32_t kFastest = 1800;

}  // namespace

double InstrumentSoundSpeed(int32_t headerSpeed)
{
    return headerSpeed >= kSlowest && headerSpeed <= kFastest ? headerSpeed : kDefaultSoundSpeed;
}

double SpeedFactor(double soundSpeed, int32_t headerSpeed)
{
    if (std::isnan(soundSpeed))
        return 1.0;
    return soundSpeed / InstrumentSoundSpeed(headerSpeed);
}
