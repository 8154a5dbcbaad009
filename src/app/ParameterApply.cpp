// The Apply button: the parameter lists' texts become set commands for the
// instrument, each sent only when it differs from what the instrument last
// reported or was last sent, or every one of them right after a connect.

#include "app/CVessaDlg.h"
#include "device/CommandTable.h"
#include "device/ParameterRules.h"

void CVessaDlg::ApplyParameters()
{
    m_Sender.SendSilently(kAttentionSequence);
    PumpingDelay(500);

    SetProgressRange(20);
    ProgressStep();

    // Each list is read when its turn comes: data received during the waits
    // may have refreshed the record in between.
    for (int row = 0; row < static_cast<int>(kApplyListIds.size()); ++row) {
        const std::string text = ControlText(kApplyListIds[row]);
        const std::optional<std::string> command =
            ApplyRow(row, text, m_Session.Intake().Params(), m_Session.Commands().SendAllParams());
        if (command) {
            m_Sender.SendFormatted(*command);
            PumpingDelay(200);
        }
        if (command || row == kOutputModeRow)
            ProgressStep();
    }
    ApplyAltimeterGeometry(m_Session.Intake().Params());
    PumpingDelay(300);

    m_Sender.SendSilently(kResumeSequence);

    if (m_Progress.HasRange())
        SetProgressFull();
    ConsoleAppend("\r\n");
    m_Session.Commands().SetSendAllParams(false);
}
