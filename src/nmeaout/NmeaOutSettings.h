#pragma once
// The NMEA output's settings (section "NmeaOut" of the settings file) and
// the rules for their texts. Plain data and functions without Qt.

#include <cstdint>
#include <string>
#include <string_view>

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

// One console line naming what is switched on, ending in CR LF, e.g.
// ">> NMEA output: UDP to 127.0.0.1:10110, TCP port 10110, talker SD.\r\n".
std::string DescribeNmeaOut(const NmeaOutSettings& settings);
