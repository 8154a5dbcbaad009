#pragma once
// The browser view's settings (section "WebView" of the settings file) and
// the rule for their texts. Plain data and functions without Qt.

#include <optional>
#include <string>

inline constexpr const char* kWebViewSection = "WebView";
inline constexpr int kWebViewDefaultPort = 8088;
inline constexpr int kWebViewDefaultMaxClients = 20;

struct WebViewSettings {
    bool enabled = false;
    int port = kWebViewDefaultPort;
    std::string bind = "127.0.0.1";  // an IPv4 or IPv6 address; 0.0.0.0 shares it
    std::string token;               // empty: no token asked for
    int maxClients = kWebViewDefaultMaxClients;

    bool operator==(const WebViewSettings&) const = default;
};

// The section's texts as the settings file holds them; nothing for a key
// that is absent (it takes its default).
struct WebViewTexts {
    std::optional<std::string> enabled;
    std::optional<std::string> port;
    std::optional<std::string> bind;
    std::optional<std::string> token;
    std::optional<std::string> maxClients;
};

struct WebViewSettingsReading {
    WebViewSettings settings;
    // Empty when every text could be used; otherwise one console line naming
    // the first bad key and its value, ending in CR LF. The server stays off
    // then.
    std::string problem;
};

WebViewSettingsReading ReadWebViewSettings(const WebViewTexts& texts);

// True for a dotted IPv4 address or an IPv6 address without brackets.
bool IsAddressLiteral(const std::string& text);
