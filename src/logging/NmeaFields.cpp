/*
 * Cuts an NMEA line down to its "$" sentence, splits that into fields and reads fields as numbers,
 * coordinates and times of day, giving nothing or -1 when malformed. CheckNmeaSentence compares
 * the sentence's "*hh" with NmeaChecksumOf; coordinates and times go through NmeaNumber, so their
 * fields must read whole.
 */
#include "logging/NmeaFields.h"

#include <charconv>
#include <cmath>

#include "logging/NmeaChecksum.h"

namespace {

// Either case is accepted; -1 marks a non-hex character, which CheckNmeaSentence counts as Bad.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

}  // namespace

namespace nmea_fields {

// The sentence from its "$" up to (not including) the line terminator.
std::string_view NmeaSentence(std::string_view line)
{
    const size_t dollar = line.find('$');
    if (dollar == std::string_view::npos)
        return {};
    std::string_view s = line.substr(dollar);
    // Trailing CR and LF, in any number, are stripped.
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> NmeaFields(std::string_view sentence)
{
    const size_t star = sentence.find('*');
    if (star != std::string_view::npos)
        sentence = sentence.substr(0, star);
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = sentence.find(',', start);
        // With no comma left, comma - start wraps and substr takes the rest; an empty sentence
        // still gives one empty field, and "a,,b" gives three.
        fields.push_back(sentence.substr(start, comma - start));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return fields;
}

std::optional<double> NmeaNumber(std::string_view field)
{
    double v = 0.0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
    // The whole field must be consumed: "12.5x" and " 12.5" fail, and so does an empty field.
    if (ec != std::errc() || end != field.data() + field.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// "ddmm.mmmm" (or "dddmm.mmmm") and a hemisphere letter to decimal degrees.
std::optional<double> NmeaCoordinate(std::string_view value, std::string_view hemisphere,
                                 char positive, char negative, double limit)
{
    const std::optional<double> v = NmeaNumber(value);
    if (!v || *v < 0.0 || hemisphere.size() != 1)
        return std::nullopt;
    // "4807.038" gives 48 degrees and 7.038 minutes, 48.1173 degrees.
    const double degrees = std::floor(*v / 100.0);
    const double minutes = *v - degrees * 100.0;
    if (minutes >= 60.0)
        return std::nullopt;
    double result = degrees + minutes / 60.0;
    if (result > limit)
        return std::nullopt;
    if (hemisphere[0] == negative)
        result = -result;
    else if (hemisphere[0] != positive)
        return std::nullopt;
    return result;
}

// "hhmmss.ss" to seconds of the day; -1 when empty or malformed.
double NmeaTimeOfDay(std::string_view field)
{
    const std::optional<double> v = NmeaNumber(field);
    // Six characters at least, so "93015" without its leading zero is refused.
    if (!v || *v < 0.0 || field.size() < 6)
        return -1.0;
    // 123519.5 splits into 12, 35 and 19.5, giving 45319.5 seconds of the day.
    const double hours = std::floor(*v / 10000.0);
    const double minutes = std::floor((*v - hours * 10000.0) / 100.0);
    const double seconds = *v - hours * 10000.0 - minutes * 100.0;
    // Seconds below 61 pass, so a leap second's 60 is kept.
    if (hours >= 24.0 || minutes >= 60.0 || seconds >= 61.0)
        return -1.0;
    return hours * 3600.0 + minutes * 60.0 + seconds;
}

}  // namespace nmea_fields

NmeaCheck CheckNmeaSentence(std::string_view line)
{
    const std::string_view s = nmea_fields::NmeaSentence(line);
    const size_t star = s.find('*');
    if (star == std::string_view::npos)
        return NmeaCheck::Missing;
    if (s.size() < star + 3)
        return NmeaCheck::Bad;
    const int high = HexDigit(s[star + 1]);
    const int low = HexDigit(s[star + 2]);
    if (high < 0 || low < 0)
        return NmeaCheck::Bad;
    // NmeaChecksumOf stops at the same "*", so the digits themselves are not in the XOR.
    return NmeaChecksumOf(s) == high * 16 + low ? NmeaCheck::Good : NmeaCheck::Bad;
}

