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
// Shows the window, raises it and waits until it is the active window, as
// tests that act with key presses and clicks need; false when it never got
// there.
bool ShowFocused(CVessaDlg& dlg);
// Clicks into a list's field, replaces its text key by key and leaves the
// field with Tab, as an operator does.
void TypeIntoList(CVessaDlg& dlg, int id, const std::string& text);
// Destroys the shared window; the test main calls it before Qt shuts down.
void ReleaseStartedMainWindow();
