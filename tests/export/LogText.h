#pragma once
// Small data logs for the exporter's tests, written the way the program
// records them (CR LF lines, header block, time stamps after "#DeviceID").

#include <string>
#include <vector>

namespace logtext {

// The header block with the file's first local and UTC stamps.
std::string Header();

struct EchoPing {
    int number = 1;
    std::string range = "10.000";
    std::string resolution = "40.000";  // mm per sample
    std::vector<int> samples{100, 200, 300};
    std::string localStamp = "20240102 03:04:05.06";
    std::string utcStamp = "20240102 02:04:05.06";
    std::string altitude = "5.250";
    bool complete = true;  // false: no "##DataEnd"
    int headerSamples = -1;  // "#NSamples"; -1: the number of samples
};
std::string Ping(const EchoPing& ping);

// An NMEA sentence ("$" to the last field) with its checksum and CR LF.
std::string Sentence(const std::string& body);
// The same with a wrong checksum.
std::string BadSentence(const std::string& body);
// A GGA fix at 02:04:SS UTC, north and east ("6023.4000", "00519.0000").
std::string Gga(int second, const char* lat, const char* lon);

// Writes `text` to `path`; true on success.
bool WriteFile(const std::string& path, const std::string& text);
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);

}  // namespace logtext
