#pragma once
// The NMEA 0183 sentence checksum.

#include <string>
#include <string_view>

// The XOR of the bytes after the leading "$" (the first byte) up to the
// first "*" or the end.
unsigned char NmeaChecksumOf(std::string_view sentence);

// Appends "*", the checksum as two upper-case hexadecimal digits, then CR LF.
void AppendNmeaChecksum(std::string& sentence);
