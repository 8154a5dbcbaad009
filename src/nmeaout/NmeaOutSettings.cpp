/*
 * Turns the NMEA output's settings texts into usable values. Absent keys take their defaults
 * quietly, and each bad value becomes a console line. ParseUdpTarget splits a "host:port" target.
 * ReadNmeaOutSettings reads the raw texts from the settings file, while SanitisedNmeaOutSettings
 * repairs an already built struct. DescribeNmeaOut renders the result as one console line.
 */
#include "nmeaout/NmeaOutSettings.h"

#include <charconv>

#include "nmeaout/NmeaSentences.h"

namespace {

// Only spaces and tabs are trimmed; other whitespace stays part of the value.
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
    // The bracket form takes everything between "[" and the first "]:" as the host, so
    // "[::1]:10110" gives host "::1" and port "10110".
    if (!text.empty() && text.front() == '[') {
        const size_t close = text.find("]:");
        if (close == std::string_view::npos)
            return false;
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else {
        const size_t colon = text.rfind(':');
        // Without brackets, exactly one colon is allowed, so a bare IPv6 address such as
        // "::1:10110" is refused rather than split at its last colon.
        if (colon == std::string_view::npos || text.find(':') != colon)
            return false;
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    int value = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    // The whole port text must be digits that fit an int. For example, "10110x" fails the end
    // check, and port 0 is refused even though 0 means "off" for the TCP port. On any failure
    // `target` is left unchanged.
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
    // The UDP target is only trimmed here; whether it parses is found out when the output opens
    // it.
    settings.udpTarget = std::string(Trimmed(settings.udpTarget));
    if (!ValidTcpPort(settings.tcpPort))
        settings.tcpPort = 0;
    settings.talker = NormalisedTalker(settings.talker);
    // NormalisedTalker returning empty marks an unusable talker, which is then replaced by the
    // default.
    if (settings.talker.empty())
        settings.talker = kDefaultTalker;
    return settings;
}

namespace {

std::string RejectedLine(const char* key, const std::string& value, const std::string& why,
                         const std::string& instead)
{
    return ">> Settings: " + std::string(kNmeaOutSection) + "/" + key + "=" + value + " " + why +
           "; using " + instead + ".\r\n";
}

// Matching ignores ASCII case and surrounding blanks, so " TRUE" reads as true and "yes" as
// neither.
std::optional<bool> ReadSwitch(std::string_view text)
{
    text = Trimmed(text);
    std::string lower;
    for (char c : text)
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower == "true" || lower == "1")
        return true;
    if (lower == "false" || lower == "0")
        return false;
    return std::nullopt;
}

bool ReadSwitchKey(const char* key, const std::optional<std::string>& text,
                   std::vector<std::string>& rejected)
{
    // An absent key is false without a console line; an unreadable value is also false but adds
    // one.
    if (!text)
        return false;
    if (const std::optional<bool> value = ReadSwitch(*text))
        return *value;
    rejected.push_back(RejectedLine(key, *text, "is not true or false", "false"));
    return false;
}

}  // namespace

NmeaOutSettings ReadNmeaOutSettings(const NmeaOutTexts& texts, std::vector<std::string>& rejected)
{
    // Starts from the struct's defaults, so a key that is absent or rejected keeps its default
    // value.
    NmeaOutSettings s;
    if (texts.udpTarget)
        s.udpTarget = std::string(Trimmed(*texts.udpTarget));
    if (texts.tcpPort) {
        const std::string_view text = Trimmed(*texts.tcpPort);
        int port = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
        // An empty or blank TcpPort text silently stays 0. Text such as "70000" or "abc" adds a
        // rejection and also leaves 0.
        if (!text.empty() && error == std::errc{} && end == text.data() + text.size() &&
            ValidTcpPort(port))
            s.tcpPort = port;
        else if (!text.empty())
            rejected.push_back(RejectedLine("TcpPort", *texts.tcpPort,
                                            "is not a port number from 0 to 65535",
                                            "0 (no TCP server)"));
    }
    s.forwardGps = ReadSwitchKey("ForwardGps", texts.forwardGps, rejected);
    s.duringPlayback = ReadSwitchKey("DuringPlayback", texts.duringPlayback, rejected);
    if (texts.talker) {
        const std::string talker = NormalisedTalker(*texts.talker);
        // On a rejected talker, the struct's default talker stays in place.
        if (!talker.empty())
            s.talker = talker;
        else
            rejected.push_back(RejectedLine("Talker", *texts.talker, "is not two letters",
                                            std::string(kDefaultTalker)));
    }
    return s;
}

std::string DescribeNmeaOut(const NmeaOutSettings& settings)
{
    std::string parts;
    if (!settings.udpTarget.empty())
        parts += "UDP to " + settings.udpTarget;
    if (settings.tcpPort > 0)
        parts += (parts.empty() ? "" : ", ") + std::string("TCP port ") +
                 std::to_string(settings.tcpPort);
    // The talker, GPS forwarding and playback are only mentioned when UDP or TCP is on. For
    // example, TCP port 10110 with forwarding gives ">> NMEA output: TCP port 10110, talker SD,
    // GPS forwarded.\r\n".
    if (parts.empty())
        return ">> NMEA output: off.\r\n";
    parts += ", talker " + settings.talker;
    if (settings.forwardGps)
        parts += ", GPS forwarded";
    if (settings.duringPlayback)
        parts += ", also during playback";
    return ">> NMEA output: " + parts + ".\r\n";
}
