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
// Ping `number` of 100 samples of 200 mm (20 m), sample k reading 10 k, so the
// amplitude at a depth names its slot; after a "#TimeLocal" line with
// `stamp` when one is given. The row's first slot holds the "##DataStart"
// line's value, so sample k is drawn, and read, at depth (k + 1) x 200 mm.
std::string RampPing(int number, const std::string& stamp = "");
// Writes the pings and waits until the window has processed `count` more.
void SendPings(const std::string& text, int count);
