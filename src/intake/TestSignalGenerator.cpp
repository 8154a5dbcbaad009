/*
 * Ties the generator mode to the ping rows: after a ping it overlays or rewrites the ping's row,
 * then copies the detected echo into the device parameters and its own fields.
 */
#include "intake/TestSignalGenerator.h"

#include "intake/DeviceIntake.h"
#include "intake/PingRows.h"
#include "intake/PingStore.h"
#include "intake/SignalGenerator.h"

float TestSignalGenerator::AltimeterAltitude(int32_t lastPing, float parsed_mm) const
{
    return GeneratedAltitude(FlagGenerateTestSignal, lastPing, parsed_mm);
}

void TestSignalGenerator::EndOfPing(PingStore& pings, DeviceIntake& intake)
{
    const int32_t ping = intake.LastPing();
    // The row pointer is taken before the row is changed, so detection sees the marked or
    // synthetic samples. In any other mode it sees the received row as it is.
    int32_t* row = pings.Rows()[PingRow(ping)];
    if (FlagGenerateTestSignal == 1) {
        OverlayTestMarker(row, ping);
        pings.MarkRowWritten(PingRow(ping));
    } else if (FlagGenerateTestSignal == 2) {
        WriteSyntheticRow(pings, ping);
    }
    DeviceParamsRecord& params = intake.Params();
    const EchoDetection echo = DetectEcho(row, intake.SamplesInRow(), params.Threshold, params.Range_mm);
    AltLoc = echo.altLoc_mm;
    MaxAm = echo.maxAm;
    params.EchoMaxAmplitude = MaxAm;
    params.Altitude_mm = AltLoc;
}

void TestSignalGenerator::WriteSyntheticRow(PingStore& pings, int32_t lastPing)
{
    WriteSyntheticPing(pings.Rows()[PingRow(lastPing)], lastPing);
    pings.MarkRowWritten(PingRow(lastPing));
}
