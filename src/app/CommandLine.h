#pragma once
// The program's command-line options. Options that only print (--help,
// --list-ports) run without a window, so they work without a display.

class QCoreApplication;

// True when the command line asks for an option that prints and ends.
bool WantsConsoleOnly(int argc, char** argv);
// Runs that option under a window-less application; returns the exit status.
int RunConsoleOptions(QCoreApplication& app);
// For the window program: stops with a message on an unknown option (Qt's
// own options are taken out by QApplication before).
void CheckWindowOptions(QCoreApplication& app);
