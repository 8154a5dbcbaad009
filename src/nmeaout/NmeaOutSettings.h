#pragma once
// The NMEA output's settings (section "NmeaOut" of the settings file) and
// the rules for their texts. Plain data and functions without Qt.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kNmeaOutSection = "NmeaOut";
inline constexpr int kNmeaDefaultPort = 10110;

struct NmeaOutSettings {
    std::string udpTarget;      // "host:port"; empty: no UDP output
    int tcpPort = 0;            // 0: no TCP server
    bool forwardGps = false;    // GPS receiver sentences go out too
    std::string talker = "SD";  // two letters
    bool duringPlayback = false;  // also send while a data log is played

    bool operator==(const NmeaOutSettings&) const = default;
};

struct UdpTarget {
    std::string host;
    uint16_t port = 0;
};

// Splits "host:port" (an IPv6 address in brackets: "[::1]:10110"). False
// when the host is empty or the port is not a number from 1 to 65535.
bool ParseUdpTarget(std::string_view text, UdpTarget& target);

// True when `port` is 0 (off) or a usable TCP port (1..65535).
bool ValidTcpPort(int port);

// Settings as read from the file, made usable: a missing or invalid talker
// becomes "SD", an out-of-range TCP port 0; blanks around the UDP target go.
NmeaOutSettings SanitisedNmeaOutSettings(NmeaOutSettings settings);

// The section's texts as the settings file holds them; nothing for a key
// that is absent.
struct NmeaOutTexts {
    std::optional<std::string> udpTarget;
    std::optional<std::string> tcpPort;
    std::optional<std::string> forwardGps;
    std::optional<std::string> talker;
    std::optional<std::string> duringPlayback;
};

// The settings the texts give. Each text that cannot be used adds one
// console line to `rejected` naming the key, the value and what is used
// instead (">> Settings: NmeaOut/TcpPort=70000 is not a port number from 0
// to 65535; using 0 (no TCP server).\r\n"); absent keys take their
// defaults quietly.
NmeaOutSettings ReadNmeaOutSettings(const NmeaOutTexts& texts, std::vector<std::string>& rejected);

// One console line naming what is switched on, ending in CR LF, e.g.
// ">> NMEA output: UDP to 127.0.0.1:10110, TCP port 10110, talker SD.\r\n".
std::string DescribeNmeaOut(const NmeaOutSettings& settings);
