#pragma once
// The fields of an NMEA 0183 sentence: the sentence within a line, its
// comma-separated fields, numbers, positions, times of day and the check of
// its "*hh" checksum. Shared by the live forwarding of GPS sentences and the
// exporter's fixes.

#include <optional>
#include <string_view>
#include <vector>

enum class NmeaCheck {
    Good,     // "*hh" present and equal to the XOR of the sentence
    Bad,      // "*hh" present and different, or not two hex digits
    Missing,  // no "*" after the "$"
};

// Checks the sentence that starts at the first "$" of `line`.
NmeaCheck CheckNmeaSentence(std::string_view line);

namespace nmea_fields {

// The sentence from its "$" up to (not including) the line terminator.
std::string_view NmeaSentence(std::string_view line);
// The fields before the "*": the address ("GPGGA") first.
std::vector<std::string_view> NmeaFields(std::string_view sentence);
// A whole field as a finite number.
std::optional<double> NmeaNumber(std::string_view field);
// "ddmm.mmmm" (or "dddmm.mmmm") and a hemisphere letter to decimal degrees,
// nothing when malformed or beyond `limit`.
std::optional<double> NmeaCoordinate(std::string_view value, std::string_view hemisphere,
                                     char positive, char negative, double limit);
// "hhmmss.ss" to seconds of the day; -1 when empty or malformed.
double NmeaTimeOfDay(std::string_view field);

}  // namespace nmea_fields
