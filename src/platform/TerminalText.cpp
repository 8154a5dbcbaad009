/*
 * Escapes bytes for a terminal in one pass. An ASCII byte is kept, or written as a C escape when
 * it is a backslash, a control character or DEL. A byte of 0x80 or above starts a UTF-8 check: a
 * valid sequence is copied whole, while an invalid lead byte alone becomes \xNN and the scan goes
 * on at the next byte.
 */
#include "platform/TerminalText.h"

#include <cstdint>

namespace {

void AppendHex(std::string& out, unsigned char c)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    out += "\\x";
    out += kDigits[c >> 4];
    out += kDigits[c & 0x0f];
}

// Length of the valid UTF-8 sequence at `at` (2 to 4 bytes, no overlong
// form, no surrogate, at most U+10FFFF, no C1 control), or 0.
size_t Utf8Length(std::string_view s, size_t at)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    size_t length = 0;
    uint32_t code = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        code = lead & 0x1fu;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        code = lead & 0x0fu;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (at + length > s.size())
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xc0) != 0x80)
            return 0;
        code = (code << 6) | (byte(at + i) & 0x3fu);
    }
    // least[length] is the smallest code point that needs that many bytes: E0 80 80 decodes to 0,
    // below 0x800, so it is refused as overlong.
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff) ||
        (code >= 0x80 && code <= 0x9f))
        return 0;
    return length;
}

}  // namespace

std::string TerminalText(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x80) {
            const size_t length = Utf8Length(bytes, i);
            if (length == 0) {
                AppendHex(out, c);
                // Only this byte is escaped; the bytes after it are judged anew, so a stray
                // continuation byte such as 0x80 becomes \x80 too.
                ++i;
            } else {
                out.append(bytes.substr(i, length));
                i += length;
            }
            continue;
        }
        ++i;
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7f)
                AppendHex(out, c);
            else
                out += static_cast<char>(c);
        }
    }
    return out;
}
