// The signal generator acting on the ping just completed.

#include "app/CVessaDlg.h"
#include "intake/PingStore.h"
#include "intake/PingRows.h"
#include "intake/SignalGenerator.h"

void CVessaDlg::GeneratorEndOfPing()
{
    int32_t* row = m_Pings.Rows()[PingRow(last_ping)];
    if (FlagGenerateTestSignal == 1) {
        OverlayTestMarker(row, last_ping);
        m_Pings.MarkRowWritten(PingRow(last_ping));
    } else if (FlagGenerateTestSignal == 2) {
        GenerateTestSignal();
    }
    const EchoDetection echo = DetectEcho(row, m_Intake.SamplesInRow(), DeviceParams.Threshold, DeviceParams.Range_mm);
    AltLoc = echo.altLoc_mm;
    MaxAm = echo.maxAm;
    DeviceParams.EchoMaxAmplitude = MaxAm;
    DeviceParams.Altitude_mm = AltLoc;
}

void CVessaDlg::GenerateTestSignal()
{
    WriteSyntheticPing(m_Pings.Rows()[PingRow(last_ping)], last_ping);
    m_Pings.MarkRowWritten(PingRow(last_ping));
}
