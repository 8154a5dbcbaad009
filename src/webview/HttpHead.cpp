/*
 * Parses and checks the HTTP requests the browser view receives, and writes its responses.
 * ReadRequestHead is fed the bytes received so far. It returns Incomplete until the blank line
 * arrives, then a RequestHead. The head's query feeds QueryValue and TokenAccepted, and its
 * lower-cased fields feed WantsWebSocket and the Origin check. ResponseText builds a complete
 * reply that closes the connection.
 */
#include "webview/HttpHead.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

std::string Lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Strips only spaces and tabs, the whitespace allowed around a field value.
std::string_view TrimmedView(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// HTTP token characters: letters, digits and the listed symbols. Method and field names must
// consist only of these.
bool TokenChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Decodes %XX escapes and turns '+' into a space. A '%' without two hex digits after it is copied
// as it stands, so "a%2" stays "a%2" while "a%20b" becomes "a b".
std::string PercentDecoded(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
            HexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else if (text[i] == '+') {
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}

const char* Reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 431: return "Request Header Fields Too Large";
    case 503: return "Service Unavailable";
    default: return "Error";
    }
}

// Compares in constant time, so the token cannot be guessed byte by byte
// from the time a refusal takes.
bool SameText(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace

std::string RequestHead::Field(const std::string& lowerName) const
{
    const auto it = fields.find(lowerName);
    return it == fields.end() ? std::string() : it->second;
}

bool RequestHead::WantsWebSocket() const
{
    return Lower(Field("upgrade")) == "websocket";
}

HeadReading ReadRequestHead(std::string_view bytes, std::size_t limit)
{
    HeadReading r;
    // Only the first `limit` bytes are searched, so a head must end within them.
    const std::string_view window = bytes.substr(0, std::min(bytes.size(), limit));
    const size_t end = window.find("\r\n\r\n");
    if (end == std::string_view::npos) {
        // With no blank line yet, the request is Bad once `limit` bytes have arrived, because more
        // data cannot help. Otherwise it waits for more.
        r.status = bytes.size() >= limit ? HeadStatus::Bad : HeadStatus::Incomplete;
        return r;
    }
    r.length = end + 4;
    r.status = HeadStatus::Bad;
    // Keeping the last field line's CRLF means every line ends with CRLF, so each find below
    // succeeds.
    std::string_view rest = window.substr(0, end + 2);

    const size_t lineEnd = rest.find("\r\n");
    const std::string_view requestLine = rest.substr(0, lineEnd);
    rest.remove_prefix(lineEnd + 2);
    // The first and last spaces split the request line: "GET /a?token=x HTTP/1.1" gives method
    // "GET", target "/a?token=x" and version "HTTP/1.1". An empty line has no space and is Bad.
    const size_t sp1 = requestLine.find(' ');
    const size_t sp2 = requestLine.rfind(' ');
    if (sp1 == std::string_view::npos || sp2 == sp1)
        return r;
    const std::string_view method = requestLine.substr(0, sp1);
    const std::string_view target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
    const std::string_view version = requestLine.substr(sp2 + 1);
    // The target must start with '/' and hold no space, which rejects a request line with more
    // than two spaces.
    if (method.empty() || !std::all_of(method.begin(), method.end(), TokenChar) ||
        target.empty() || target.front() != '/' || target.find(' ') != std::string_view::npos ||
        version.substr(0, 5) != "HTTP/")
        return r;
    r.head.method = std::string(method);
    const size_t question = target.find('?');
    r.head.path = std::string(target.substr(0, question));
    if (question != std::string_view::npos)
        r.head.query = std::string(target.substr(question + 1));

    while (!rest.empty()) {
        const size_t eol = rest.find("\r\n");
        const std::string_view line = rest.substr(0, eol);
        rest.remove_prefix(eol + 2);
        const size_t colon = line.find(':');
        // A line without a colon, or with an empty name, is Bad. A name holding a space or tab, as
        // in a folded line, fails the token check.
        if (colon == 0 || colon == std::string_view::npos)
            return r;
        const std::string_view name = line.substr(0, colon);
        if (!std::all_of(name.begin(), name.end(), TokenChar))
            return r;
        // Names are stored lower-cased, and a repeated field keeps only its last value.
        r.head.fields[Lower(name)] = std::string(TrimmedView(line.substr(colon + 1)));
    }
    r.status = HeadStatus::Complete;
    return r;
}

std::optional<std::string> QueryValue(std::string_view query, std::string_view name)
{
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const size_t eq = pair.find('=');
        // Each name is percent-decoded before comparing, and the first match wins. A pair without
        // '=' yields an empty string, so "a&token=x" gives "" for a and "x" for token.
        if (PercentDecoded(pair.substr(0, eq)) == name)
            return eq == std::string_view::npos ? std::string()
                                                : PercentDecoded(pair.substr(eq + 1));
        if (amp == std::string_view::npos)
            break;
        query.remove_prefix(amp + 1);
    }
    return std::nullopt;
}

bool TokenAccepted(const std::string& required, const RequestHead& head)
{
    // An empty required token turns the check off.
    if (required.empty())
        return true;
    const std::optional<std::string> given = QueryValue(head.query, "token");
    return given && SameText(*given, required);
}

bool OriginAccepted(std::string_view origin, const std::vector<std::string>& ownHosts, int port)
{
    if (origin.empty())
        return true;
    const std::string o = Lower(origin);
    constexpr std::string_view scheme = "http://";
    if (o.compare(0, scheme.size(), scheme) != 0)
        return false;
    const std::string hostPort = o.substr(scheme.size());
    // Only scheme, host and optional port are accepted; any path fails.
    if (hostPort.find('/') != std::string::npos)
        return false;
    // The port follows the last ':' after any IPv6 bracket; none means 80.
    const size_t bracket = hostPort.rfind(']');
    const size_t colon = hostPort.rfind(':');
    std::string host = hostPort;
    int originPort = 80;
    if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) {
        host = hostPort.substr(0, colon);
        const std::string digits = hostPort.substr(colon + 1);
        // At most five digits keeps stoi within int range.
        if (digits.empty() || digits.size() > 5 ||
            !std::all_of(digits.begin(), digits.end(),
                         [](unsigned char c) { return std::isdigit(c); }))
            return false;
        originPort = std::stoi(digits);
    }
    return originPort == port &&
           std::find(ownHosts.begin(), ownHosts.end(), host) != ownHosts.end();
}

std::string ResponseText(int status, std::string_view contentType, std::string_view body)
{
    char head[256];
    // The content type is cut to 80 characters so the status line and fields fit in the 256-byte
    // buffer. The body is appended afterwards, and its size goes into Content-Length.
    std::snprintf(head, sizeof head,
                  "HTTP/1.1 %d %s\r\nContent-Type: %.*s\r\nContent-Length: %zu\r\n"
                  "Cache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n"
                  "Connection: close\r\n\r\n",
                  status, Reason(status), static_cast<int>(std::min<size_t>(contentType.size(), 80)),
                  contentType.data(), body.size());
    std::string out(head);
    out.append(body);
    return out;
}
