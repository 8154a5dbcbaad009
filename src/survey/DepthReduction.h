#pragma once
// A sounding's depth reduced to chart datum, positive down:
//
//     depth = altitude × (sound speed / instrument's sound speed) + draft - water level
//
// The instrument turns echo time into altitude with its own sound speed (the
// ping's "#SoundSpeed", else 1500 m/s); the survey's mean sound speed of the
// water column, when given, scales it. The draft is the transducer's depth
// below the surface, the water level the surface's height above chart datum
// (from a tide table) at the sounding's time.

#include <cmath>
#include <cstdint>

class TideTable;

struct DepthCorrections {
    double draft = 0;          // metres
    double soundSpeed = NAN;   // m/s; NaN: no scaling
    double gpsOffset = 0;      // seconds added to the GPS fixes' times
    const TideTable* tide = nullptr;
};

inline constexpr double kDefaultSoundSpeed = 1500.0;  // m/s

// The instrument's sound speed of a ping: its header's, when it gives a
// plausible one, else the default.
double InstrumentSoundSpeed(int32_t headerSpeed);

// survey sound speed / instrument's; 1 without a survey sound speed.
double SpeedFactor(double soundSpeed, int32_t headerSpeed);

// The depth below the surface (altitude × factor + draft).
inline double DepthBelowSurface(double altitude, double factor, double draft)
{
    return altitude * factor + draft;
}
