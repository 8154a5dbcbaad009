#pragma once
// The signal generator switched by the hidden keyword: off (0), a marker
// overlaid on the received pings (1), or synthetic pings (2). After each
// completed echosounder ping it detects the echo on the ping's row, and the
// detected altitude and echo maximum replace the instrument's.

#include <cstdint>

class DeviceIntake;
class PingStore;

class TestSignalGenerator {
public:
    int32_t Mode() const { return FlagGenerateTestSignal; }
    void SetMode(int32_t mode) { FlagGenerateTestSignal = mode; }
    // The keyword's step: off, marker, synthetic, off again.
    void StepMode() { FlagGenerateTestSignal = (FlagGenerateTestSignal + 1) % 3; }

    // An altimeter ping's altitude: generated while the generator is on,
    // else the parsed one.
    float AltimeterAltitude(int32_t lastPing, float parsed_mm) const;

    // After a completed echosounder ping (generator on): marks or replaces
    // the ping's row, then detects the echo on it into the device parameters.
    void EndOfPing(PingStore& pings, DeviceIntake& intake);
    // The synthetic ping into the newest ping's row (the Test button).
    void WriteSyntheticRow(PingStore& pings, int32_t lastPing);

    // The last detection, for the debug line.
    float AltLoc_mm() const { return AltLoc; }
    int32_t MaxAmplitude() const { return MaxAm; }
    void ClearDetection()
    {
        AltLoc = 0.0f;
        MaxAm = 0;
    }

private:
    int32_t FlagGenerateTestSignal = 0;
    int32_t MaxAm = 0;
    float AltLoc = 0.0f;
};
