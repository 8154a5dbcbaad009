/*
 * Computes the NMEA XOR checksum and appends it to a sentence as "*hh" and CR LF.
 */
#include "logging/NmeaChecksum.h"

unsigned char NmeaChecksumOf(std::string_view sentence)
{
    unsigned char c = 0;
    // Starting at 1 skips the "$"; an empty sentence gives 0.
    for (size_t i = 1; i < sentence.size() && sentence[i] != '*'; ++i)
        c ^= static_cast<unsigned char>(sentence[i]);
    return c;
}

void AppendNmeaChecksum(std::string& sentence)
{
    const unsigned char c = NmeaChecksumOf(sentence);
    static constexpr char kHex[] = "0123456789ABCDEF";
    sentence += '*';
    sentence += kHex[c >> 4];
    sentence += kHex[c & 0x0F];
    sentence += "\r\n";
}
