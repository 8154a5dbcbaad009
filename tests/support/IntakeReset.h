#pragma once
// The ping stream processor's state back to that of a fresh window, for the
// cases and fuzz inputs that share one started window: parameter record,
// ping and header state, test signal and debug switches, step and stop
// requests, byte counters, log and report switches, connection flag and the
// line buffer.

#include "app/CVessaDlg.h"

inline void ResetIntakeState(CVessaDlg& dlg)
{
    dlg.Intake().Params() = {};
    dlg.Intake().ResetStream();
    dlg.Intake().ClearLine();
    dlg.Commands().SetRereadPending(false);
    dlg.Intake().DbtSeen() = 0;
    dlg.Generator().SetMode(0);
    dlg.Switches().SetDebugButtons(0);
    dlg.Playback().Reset();
    dlg.Intake().SetBytesIn(0);
    dlg.Playback().SetPlayFileLength(0);
    dlg.Log().SetActive(false);
    dlg.Report().Close();
    dlg.Connection().SetConnected(0);
}
