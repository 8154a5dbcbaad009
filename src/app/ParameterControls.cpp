// The parameter controls switch, the progress bar protocol and the hidden
// keyword switches of the speed and Data Output fields.

#include <cstdio>

#include "app/CVessaDlg.h"
#include "ui/ControlTable.h"
#include "ui/KeptProgressBar.h"
#include "ui/KeywordSwitches.h"

void CVessaDlg::EnableParameterControls(bool enable)
{
    for (int id : kParameterControlIds)
        Control(id)->setEnabled(enable);
    // Switching the controls on or off also resets the progress bar to a range of 20 at position
    // 0.
    SetProgressRange(20);
}

KeptProgressBar& CVessaDlg::ProgressBar() const
{
    return *static_cast<KeptProgressBar*>(Control(Id::Progress));
}

void CVessaDlg::SetProgressRange(int32_t max)
{
    m_Progress.SetRange(max);
    ProgressBar().setRange(0, max);
    ProgressBar().ShowValue(0);
}

void CVessaDlg::ProgressStep()
{
    // The bar is redrawn only when Step reports a change. The connection state is passed along to
    // Step.
    if (m_Progress.Step(m_Session.Connection().Connected() == 1))
        ProgressBar().ShowValue(m_Progress.Pos());
}

void CVessaDlg::SetProgressFull()
{
    ProgressBar().ShowValue(m_Progress.Max());
}

void CVessaDlg::ApplySpeedKeywords()
{
    // The controls are enabled only when TakeSpeedText accepts the typed speed text. Either way,
    // the console shows the resulting state.
    if (m_Switches.TakeSpeedText(ControlText(Id::DeviceSpeed))) {
        EnableParameterControls(true);
        ConsoleAppend("FLAG_DEBUG>0 \r\n");
    } else {
        EnableParameterControls(false);
        ConsoleAppend("FLAG_DEBUG==0\r\n");
    }
}

void CVessaDlg::ApplyDataOutputKeywords()
{
    const DataOutputSwitches switches = DataOutputFieldSwitches(ControlText(Id::DataOutput));
    // snprintf truncates at the 64-byte buffer.
    char text[64];
    if (switches.toggleDebugButtons) {
        m_Switches.ToggleDebugButtons();
        std::snprintf(text, sizeof text, "FlagShowDebugButtons: %d \r\n", m_Switches.DebugButtons());
        ConsoleAppend(text);
    }
    if (switches.advanceTestSignal) {
        m_Session.Generator().StepMode();
        std::snprintf(text, sizeof text, "FlagGenerateTestSignal: %d \r\n", m_Session.Generator().Mode());
        ConsoleAppend(text);
    }
    // After every edit, the debug controls' visibility follows the switch, whether or not it was
    // toggled.
    for (int id : kDebugControlIds)
        Control(id)->setVisible(m_Switches.DebugButtons() == 1);
    update();
}
