/*
 * Maps port numbers to default device paths and checks port map entries of the settings file.
 */
#include "serial/DevicePath.h"

std::string DefaultDevicePathForPort(int portNumber)
{
    if (portNumber >= 1 && portNumber <= 8)
        return "/dev/ttyUSB" + std::to_string(portNumber - 1);
    // COM9 gives /dev/ttyACM0 and COM16 gives /dev/ttyACM7, each offset from its range's first
    // number.
    if (portNumber >= 9 && portNumber <= 16)
        return "/dev/ttyACM" + std::to_string(portNumber - 9);
    if (portNumber >= 17 && portNumber <= 32)
        return "/dev/ttyS" + std::to_string(portNumber - 17);
    return {};
}

std::string PortMapProblem(const std::string& key, const std::string& path)
{
    int number = 0;
    // A length of 4 to 6 leaves one to three characters after "COM"; each must be a digit.
    bool digits = key.size() > 3 && key.size() <= 6 && key.compare(0, 3, "COM") == 0;
    for (size_t i = 3; digits && i < key.size(); ++i) {
        digits = key[i] >= '0' && key[i] <= '9';
        number = number * 10 + (key[i] - '0');
    }
    // A leading zero ("COM07") and any number above 255 ("COM300") are both rejected.
    if (!digits || key[3] == '0' || number < 1 || number > 255)
        return "names no port (COM1 to COM255)";
    if (path.empty() || path.front() != '/')
        return "is not a device path (it must start with /)";
    return {};
}
