#pragma once
// Reads and writes the NMEA output's settings in the program's settings
// file, section "NmeaOut".

#include "nmeaout/NmeaOutSettings.h"

// Each value that cannot be used adds one console line to `rejected`.
NmeaOutSettings LoadNmeaOutSettingsFromStore(std::vector<std::string>& rejected);
void SaveNmeaOutSettingsToStore(const NmeaOutSettings& settings);
