// The report log of a playback: one line per ping, written at its
// "##DataStart" line.

#include <cstring>

#include "app/CVessaDlg.h"
#include "logging/ReportLine.h"

void CVessaDlg::WriteReportLine()
{
    AppendReportLine(FormatReportLine({m_Session.Intake().Params().Ping, m_Session.Intake().Params().TVG_Mode,
                                               m_Session.Intake().Params().TVG_Slope, m_Session.Intake().Params().TVG_Gain,
                                               m_Session.Intake().Params().Altitude_mm,
                                               m_Session.Intake().Params().EchoMaxAmplitude}));
}

void CVessaDlg::AppendReportLine(const std::string& line)
{
    if (!m_Report.IsOpen())
        return;
    // Flushed per line, so a failure shows at the line that met it, once per
    // file.
    if (const int error = m_Report.Append(line); error != 0)
        ConsoleAppend(">> Report log write error: " + m_Report.Path() + ": " +
                      std::strerror(error) + "\r\n");
}
