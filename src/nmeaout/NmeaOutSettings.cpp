#include "nmeaout/NmeaOutSettings.h"

#include <charconv>

#include "nmeaout/NmeaSentences.h"

namespace {

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

}  // namespace

bool ParseUdpTarget(std::string_view text, UdpTarget& target)
{
    text = Trimmed(text);
    std::string_view host;
    std::string_view port;
    if (!text.empty() && text.front() == '[') {
        const size_t close = text.find("]:");
        if (close == std::string_view::npos)
            return false;
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else {
        const size_t colon = text.rfind(':');
        if (colon == std::string_view::npos || text.find(':') != colon)
            return false;
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    int value = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    if (host.empty() || port.empty() || error != std::errc{} || end != port.data() + port.size() ||
        value < 1 || value > 65535)
        return false;
    target.host = std::string(host);
    target.port = static_cast<uint16_t>(value);
    return true;
}

bool ValidTcpPort(int port)
{
    return port >= 0 && port <= 65535;
}

NmeaOutSettings SanitisedNmeaOutSettings(NmeaOutSettings settings)
{
    settings.udpTarget = std::string(Trimmed(settings.udpTarget));
    if (!ValidTcpPort(settings.tcpPort))
        settings.tcpPort = 0;
    settings.talker = NormalisedTalker(settings.talker);
    if (settings.talker.empty())
        settings.talker = kDefaultTalker;
    return settings;
}

std::string DescribeNmeaOut(const NmeaOutSettings& settings)
{
    std::string parts;
    if (!settings.udpTarget.empty())
        parts += "UDP to " + settings.udpTarget;
    if (settings.tcpPort > 0)
        parts += (parts.empty() ? "" : ", ") + std::string("TCP port ") +
                 std::to_string(settings.tcpPort);
    if (parts.empty())
        return ">> NMEA output: off.\r\n";
    parts += ", talker " + settings.talker;
    if (settings.forwardGps)
        parts += ", GPS forwarded";
    if (settings.duringPlayback)
        parts += ", also during playback";
    return ">> NMEA output: " + parts + ".\r\n";
}
