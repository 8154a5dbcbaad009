// The signal generator acting on the ping just completed.

#include "app/CVessaDlg.h"
#include "intake/PingStore.h"
#include "intake/PingRows.h"
#include "intake/SignalGenerator.h"

void CVessaDlg::GeneratorEndOfPing()
{
    int32_t* row = m_Pings.Rows()[PingRow(m_Intake.LastPing())];
    if (FlagGenerateTestSignal == 1) {
        OverlayTestMarker(row, m_Intake.LastPing());
        m_Pings.MarkRowWritten(PingRow(m_Intake.LastPing()));
    } else if (FlagGenerateTestSignal == 2) {
        GenerateTestSignal();
    }
    const EchoDetection echo = DetectEcho(row, m_Intake.SamplesInRow(), m_Intake.Params().Threshold, m_Intake.Params().Range_mm);
    AltLoc = echo.altLoc_mm;
    MaxAm = echo.maxAm;
    m_Intake.Params().EchoMaxAmplitude = MaxAm;
    m_Intake.Params().Altitude_mm = AltLoc;
}

void CVessaDlg::GenerateTestSignal()
{
    WriteSyntheticPing(m_Pings.Rows()[PingRow(m_Intake.LastPing())], m_Intake.LastPing());
    m_Pings.MarkRowWritten(PingRow(m_Intake.LastPing()));
}
