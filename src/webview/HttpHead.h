#pragma once
// The few parts of HTTP/1.1 the browser view needs: reading a request's head
// (request line and header fields) from the bytes received so far, the
// token in its query, the Origin rule of the WebSocket and the text of a
// whole response. Plain functions without Qt.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct RequestHead {
    std::string method;
    std::string path;   // the target before any '?'
    std::string query;  // after the '?', without it
    std::map<std::string, std::string> fields;  // names in lower case

    // The field's value, empty when absent.
    std::string Field(const std::string& lowerName) const;
    // "Upgrade: websocket" (in any case) asks for a WebSocket.
    bool WantsWebSocket() const;
};

enum class HeadStatus { Incomplete, Complete, Bad };

struct HeadReading {
    HeadStatus status = HeadStatus::Incomplete;
    RequestHead head;
    std::size_t length = 0;  // bytes of the head, the blank line included
};

// Reads the head at the start of `bytes`. Incomplete until the blank line
// has come; Bad for a malformed request line or field, or when `limit`
// bytes hold no whole head.
HeadReading ReadRequestHead(std::string_view bytes, std::size_t limit);

// The value of `name` in a query ("a=1&token=x"), percent-decoded; nothing
// when the name is absent.
std::optional<std::string> QueryValue(std::string_view query, std::string_view name);

// True when no token is asked for, or the query's token is the one asked for.
bool TokenAccepted(const std::string& required, const RequestHead& head);

// The WebSocket's Origin rule: no Origin (a program, not a page) passes; a
// page passes only when it was loaded from this server, "http://" one of
// `ownHosts` (lower case, IPv6 in brackets) and `port`.
bool OriginAccepted(std::string_view origin, const std::vector<std::string>& ownHosts, int port);

// A whole response that closes the connection after it.
std::string ResponseText(int status, std::string_view contentType, std::string_view body);
