#pragma once
// Reads and writes the NMEA output's settings in the program's settings
// file, section "NmeaOut".

#include "nmeaout/NmeaOutSettings.h"

NmeaOutSettings LoadNmeaOutSettingsFromStore();
void SaveNmeaOutSettingsToStore(const NmeaOutSettings& settings);
