/*
 * Decides whether one line from the GPS receiver may go out on the NMEA output, and counts the
 * lines that may not. GpsSentenceFault checks three things in order: the line's shape, its "*hh"
 * checksum, and the field ranges of GGA, RMC and GLL. It returns the first fault it finds.
 * ForwardableSentence uses the same test and then ends the line with exactly one CR LF.
 * GpsForwardCount totals the drops of one spell and turns them into a single console line once the
 * spell is at least kReportIntervalMs old.
 */
#include "nmeaout/GpsForwarding.h"

#include <vector>

#include "logging/NmeaFields.h"

using namespace nmea_fields;

namespace {

// Checks a latitude/longitude group, with 90 and 180 passed to NmeaCoordinate as the limits. A
// partly empty group is not treated as "no fix" and goes to the coordinate checks.
bool PositionInRange(std::string_view lat, std::string_view ns, std::string_view lon,
                     std::string_view ew)
{
    // Both empty: no fix yet, which is a true statement.
    if (lat.empty() && ns.empty() && lon.empty() && ew.empty())
        return true;
    return NmeaCoordinate(lat, ns, 'N', 'S', 90.0) && NmeaCoordinate(lon, ew, 'E', 'W', 180.0);
}

bool TimeInRange(std::string_view field)
{
    // NmeaTimeOfDay reporting a negative value counts as an impossible time; an empty field
    // passes.
    return field.empty() || NmeaTimeOfDay(field) >= 0.0;
}

bool DateInRange(std::string_view field)
{
    if (field.empty())
        return true;
    // Only ddmmyy with six digits is accepted; the year digits are not checked beyond being
    // digits.
    if (field.size() != 6)
        return false;
    for (char c : field) {
        if (c < '0' || c > '9')
            return false;
    }
    const int day = (field[0] - '0') * 10 + (field[1] - '0');
    const int month = (field[2] - '0') * 10 + (field[3] - '0');
    return day >= 1 && day <= 31 && month >= 1 && month <= 12;
}

bool FieldsInRange(std::string_view sentence)
{
    const std::vector<std::string_view> f = NmeaFields(sentence);
    // Only a first field of exactly six characters is examined. Its characters from the fourth on
    // name the sentence type; any other first field passes unchecked.
    if (f.empty() || f[0].size() != 6)
        return true;
    const std::string_view type = f[0].substr(3);
    // A missing trailing field reads as empty, so a short sentence is judged as if those fields
    // were blank.
    const auto at = [&](size_t i) { return i < f.size() ? f[i] : std::string_view(); };
    if (type == "GGA")
        return TimeInRange(at(1)) && PositionInRange(at(2), at(3), at(4), at(5));
    if (type == "RMC")
        return TimeInRange(at(1)) && PositionInRange(at(3), at(4), at(5), at(6)) && DateInRange(at(9));
    if (type == "GLL")
        return PositionInRange(at(1), at(2), at(3), at(4)) && TimeInRange(at(5));
    return true;
}

// Strips any run of CR and LF, so "\r\n", "\n" and "\n\r" all go.
std::string_view WithoutLineEnd(std::string_view line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
}

}  // namespace

GpsForwardFault GpsSentenceFault(std::string_view line)
{
    line = WithoutLineEnd(line);
    // Anything shorter than "$x", or not starting with "$" or "!", is not a sentence.
    if (line.size() < 2 || (line.front() != '$' && line.front() != '!'))
        return GpsForwardFault::NotOneSentence;
    for (size_t i = 0; i < line.size(); ++i) {
        const unsigned char u = static_cast<unsigned char>(line[i]);
        // Bytes outside printable ASCII, and a second "$" or "!" (two sentences run together),
        // both count as NotOneSentence.
        if (u < 0x20 || u > 0x7E || (i > 0 && (u == '$' || u == '!')))
            return GpsForwardFault::NotOneSentence;
    }
    // The checksum is the last thing in the sentence: "*hh" and nothing after.
    const size_t star = line.find('*');
    // The first "*" must sit exactly three characters from the end. For example, "$GPGLL,...*5C"
    // passes this step, while "...*5" or "...*5C," fail.
    if (star == std::string_view::npos || star + 3 != line.size())
        return GpsForwardFault::BadChecksum;
    // The check reads from a "$"; an AIS sentence's "!" counts the same.
    std::string checked(line);
    // The check is run on a copy because the line itself is a view that cannot be changed.
    checked[0] = '$';
    if (CheckNmeaSentence(checked) != NmeaCheck::Good)
        return GpsForwardFault::BadChecksum;
    // AIS sentences ("!") skip the range checks; only "$" sentences are examined field by field.
    if (line.front() == '$' && !FieldsInRange(line))
        return GpsForwardFault::OutOfRange;
    return GpsForwardFault::None;
}

std::string ForwardableSentence(std::string_view line)
{
    if (GpsSentenceFault(line) != GpsForwardFault::None)
        return {};
    // Any line terminator already present is replaced, so "...*hh\n" goes out as "...*hh\r\n".
    std::string s(WithoutLineEnd(line));
    s += "\r\n";
    return s;
}

void GpsForwardCount::Dropped(GpsForwardFault fault, int64_t nowMs)
{
    switch (fault) {
    case GpsForwardFault::None:
        return;
    case GpsForwardFault::NotOneSentence:
        ++m_Spliced;
        break;
    case GpsForwardFault::BadChecksum:
        ++m_Checksum;
        break;
    case GpsForwardFault::OutOfRange:
        ++m_Range;
        break;
    }
    // The spell starts at the first drop after a report. Later drops leave the start alone, so the
    // report timing counts from the oldest unreported drop.
    if (m_SpellStartMs < 0)
        m_SpellStartMs = nowMs;
}

std::string GpsForwardCount::TakeReport(int64_t nowMs)
{
    // Nothing is due before the first drop, or until 60000 ms after it. For example, a first drop
    // at 1000 ms can be reported no earlier than a call at 61000 ms.
    if (m_SpellStartMs < 0 || nowMs - m_SpellStartMs < kReportIntervalMs)
        return {};
    std::string text = ">> NMEA output: " + std::to_string(m_Spliced + m_Checksum + m_Range) +
                             " GPS sentences not forwarded (" + std::to_string(m_Checksum) +
                             " bad checksum, " + std::to_string(m_Spliced) + " not one sentence, " +
                             std::to_string(m_Range) + " out of range).\r\n";
    *this = {};
    m_SpellStartMs = -1;
    return text;
}
