/*
 * Turns the WebView section's texts into settings. Each key that is present is trimmed and
 * checked; an absent key keeps its default. Keys are checked in the order Enabled, Port, Bind,
 * Token, MaxClients, and the first unusable one ends the reading: enabled is forced to false, the
 * keys read so far are kept, and one console line names the key and its value.
 */
#include "webview/WebViewSettings.h"

#include <arpa/inet.h>

#include <cctype>
#include <cstdlib>
#include <utility>

namespace {

std::string Trimmed(const std::string& text)
{
    size_t first = 0;
    size_t last = text.size();
    // Text that is all white space comes out empty.
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    return text.substr(first, last - first);
}

// A whole decimal number from `low` to `high`, nothing else.
std::optional<int> WholeNumber(const std::string& text, long low, long high)
{
    const std::string t = Trimmed(text);
    // Only digits are allowed, so "+80" and "80.0" fail while " 80 " gives 80. Nine digits at most
    // keeps the value within a 32-bit long before the range is checked.
    if (t.empty() || t.size() > 9)
        return std::nullopt;
    for (char c : t)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    const long value = std::strtol(t.c_str(), nullptr, 10);
    if (value < low || value > high)
        return std::nullopt;
    return static_cast<int>(value);
}

// Only these exact lower-case words are accepted; "True" or "ON" is refused.
std::optional<bool> Switch(const std::string& text)
{
    const std::string t = Trimmed(text);
    if (t == "1" || t == "true" || t == "on" || t == "yes")
        return true;
    if (t == "0" || t == "false" || t == "off" || t == "no")
        return false;
    return std::nullopt;
}

std::string Problem(const char* key, const std::string& value, const char* rule)
{
    // For Port 99999 the line reads "WebView/Port=99999 is not a port number from 1 to 65535; the
    // live view in the browser stays off." followed by CR LF.
    return std::string(">> Settings: ") + kWebViewSection + "/" + key + "=" + value + " " + rule +
           "; the live view in the browser stays off.\r\n";
}

// A token travels in a URL's query: letters, digits and "-._~" need no escaping.
bool UsableToken(const std::string& token)
{
    // An empty token passes, which means no token is asked for.
    for (char c : token)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.' && c != '_' &&
            c != '~')
            return false;
    return true;
}

// A reading with a problem keeps the server off, whatever Enabled said.
WebViewSettingsReading Refused(WebViewSettingsReading reading, std::string problem)
{
    reading.settings.enabled = false;
    reading.problem = std::move(problem);
    return reading;
}

}  // namespace

bool IsAddressLiteral(const std::string& text)
{
    // Sixteen bytes hold an IPv6 address. inet_pton returns 1 only for a complete literal, so host
    // names and bracketed IPv6 are refused.
    unsigned char buffer[16];
    return inet_pton(AF_INET, text.c_str(), buffer) == 1 ||
           inet_pton(AF_INET6, text.c_str(), buffer) == 1;
}

WebViewSettingsReading ReadWebViewSettings(const WebViewTexts& texts)
{
    WebViewSettingsReading r;
    WebViewSettings& s = r.settings;
    if (texts.enabled) {
        const std::optional<bool> on = Switch(*texts.enabled);
        if (!on) {
            return Refused(r, Problem("Enabled", *texts.enabled, "is neither true nor false"));
        }
        s.enabled = *on;
    }
    if (texts.port) {
        const std::optional<int> port = WholeNumber(*texts.port, 1, 65535);
        if (!port) {
            return Refused(r, Problem("Port", *texts.port, "is not a port number from 1 to 65535"));
        }
        s.port = *port;
    }
    if (texts.bind) {
        // The trimmed text is stored, while the problem line quotes the value as it was written.
        const std::string bind = Trimmed(*texts.bind);
        if (!IsAddressLiteral(bind)) {
            return Refused(r, Problem("Bind", *texts.bind,
                                "is not an address such as 127.0.0.1 or 0.0.0.0"));
        }
        s.bind = bind;
    }
    if (texts.token) {
        const std::string token = Trimmed(*texts.token);
        if (!UsableToken(token)) {
            return Refused(r, Problem("Token", *texts.token,
                                "may hold only letters, digits and - . _ ~"));
        }
        s.token = token;
    }
    if (texts.maxClients) {
        const std::optional<int> most = WholeNumber(*texts.maxClients, 1, 1000);
        if (!most) {
            return Refused(r, Problem("MaxClients", *texts.maxClients,
                                "is not a number of clients from 1 to 1000"));
        }
        s.maxClients = *most;
    }
    return r;
}
