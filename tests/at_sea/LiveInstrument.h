#pragma once
// The shared window connected to an instrument on a pseudo-terminal, and
// pings written to it as the instrument sends them.

#include <string>

#include "support/Pty.h"

class CVessaDlg;

// The window connected to an instrument on COM1 (connecting when it is not);
// the device line's master side stays open for the test binary's lifetime.
PtyPair& ConnectedInstrument();
// Disconnects with the Connect button when connected (playback needs it).
void DisconnectInstrument();
// An echosounder ping of three samples at 20 m range reporting `altitude`
// metres.
std::string EchoPingAt(double altitude);
// Writes the pings and waits until the window has processed `count` more.
void SendPings(const std::string& text, int count);
