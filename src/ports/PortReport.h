#pragma once
// What the operator is told about the ports: list tooltips, console lines and
// the printed table. Plain text from inventory entries.

#include <string>
#include <vector>

#include "ports/PortInventory.h"

// "/dev/ttyUSB0 - FTDI FT232R USB UART A12345", with " (not present)" or
// " (no read/write access, group dialout)" when that is the case.
std::string PortTooltip(const PortEntry& port);

// ">> COM1 is /dev/ttyUSB0: not present\r\n", or the same for a device the
// user may not open; empty for a usable port.
std::string SelectedPortLine(const PortEntry& port);

// ">> Serial device plugged in: COM1 = /dev/ttyUSB0, FTDI ...\r\n".
std::string PluggedInLine(const PortEntry& port);

// The device of an open channel that was gone is there again.
std::string PortBackLine(const PortEntry& port);

// When devices are present but the user may open none of them, and their
// group is one the user is not in: the line naming that group and the
// command that adds the user to it. Empty otherwise.
std::string GroupHintLine(const std::vector<PortEntry>& ports, const UserIdentity& user);

// Numbers whose device appeared: absent before, present now, same path (a
// changed mapping is not a device being plugged in).
std::vector<int> NewlyPresentPorts(const std::vector<PortEntry>& before,
                                   const std::vector<PortEntry>& after);

// A header line and one row per port: COM number, path, present, access, name.
std::string FormatPortTable(const std::vector<PortEntry>& ports);
