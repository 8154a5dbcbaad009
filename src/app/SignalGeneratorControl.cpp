// The signal generator acting on the ping just completed.

#include "app/CVessaDlg.h"
#include "intake/PingStore.h"
#include "intake/PingRows.h"
#include "intake/SignalGenerator.h"

// A test flag of 1 draws a marker over the ping just stored, and 2 writes a synthetic ping over
// it. In both cases the row is marked written.
void CVessaDlg::GeneratorEndOfPing()
{
    const int32_t ping = m_Intake.LastPing();
    int32_t* row = m_Pings.Rows()[PingRow(ping)];
    if (FlagGenerateTestSignal == 1) {
        OverlayTestMarker(row, ping);
        m_Pings.MarkRowWritten(PingRow(ping));
    } else if (FlagGenerateTestSignal == 2) {
        GenerateTestSignal();
    }
    DeviceParamsRecord& params = m_Intake.Params();
    // Echo detection runs after any test data is written, so with flag 2 it reads the synthetic
    // ping through the same row pointer.
    const EchoDetection echo =
        DetectEcho(row, m_Intake.SamplesInRow(), params.Threshold, params.Range_mm);
    AltLoc = echo.altLoc_mm;
    MaxAm = echo.maxAm;
    params.EchoMaxAmplitude = MaxAm;
    params.Altitude_mm = AltLoc;
}

// Overwrites the last ping's row with a synthetic ping and marks that row written.
void CVessaDlg::GenerateTestSignal()
{
    const int32_t ping = m_Intake.LastPing();
    WriteSyntheticPing(m_Pings.Rows()[PingRow(ping)], ping);
    m_Pings.MarkRowWritten(PingRow(ping));
}
