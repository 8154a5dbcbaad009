#pragma once
// The device a port number names when the settings file does not map it:
// COM1-COM8 are /dev/ttyUSB0-7, COM9-COM16 /dev/ttyACM0-7 and COM17-COM32
// /dev/ttyS0-15. Any other number names no device (empty text).

#include <string>

std::string DefaultDevicePathForPort(int portNumber);

// Why a port map entry of the settings file ("Ports/COMn" = path) cannot be
// used, or empty when it can: the key must name a port COM1 to COM255, the
// path must be absolute. An unusable entry is passed over (the port keeps
// its default device).
std::string PortMapProblem(const std::string& key, const std::string& path);
