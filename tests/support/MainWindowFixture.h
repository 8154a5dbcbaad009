#pragma once
// A started main window shared by the cases of one test binary: start-up
// (with its 2 s delay) runs once, on first use. Scripted dialogs are
// installed before start-up.

#include <chrono>
#include <functional>
#include <string>

#include "app/CVessaDlg.h"
#include "support/ScriptedDialogs.h"
#include "support/TestHooks.h"

// The shared, started main window and its scripted dialogs.
CVessaDlg& StartedMainWindow();
ScriptedDialogs& StartedDialogs();
// Puts the shared window (when it exists) back into its idle state with the
// controller's own reset; the test main runs it before every test, so no
// test depends on what an earlier one left behind.
void ResetStartedMainWindow();
// Destroys the shared window; the test main calls it before Qt shuts down.
void ReleaseStartedMainWindow();
