/*
 * Numbers the soundings' survey lines in one forward pass. The index `ahead` only moves forward:
 * for each sounding it finds the first later sounding of the same log at least kLineHeadingMetres
 * away. The bearing to that sounding is compared with the heading the current line began with, and
 * a difference beyond kLineTurnDegrees opens a new line. Numbers start at 0 and keep rising across
 * logs.
 */
#include "survey/SurveyLines.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The angle between two headings in radians, 0 to pi.
double Turn(double a, double b)
{
    // Headings of 350° and 10° differ by 340°, which is folded to a 20° turn.
    double d = std::fmod(std::fabs(a - b), 2.0 * kPi);
    return d > kPi ? 2.0 * kPi - d : d;
}

}  // namespace

std::vector<int32_t> SurveyLineNumbers(const std::vector<Sounding>& s)
{
    std::vector<int32_t> line(s.size(), 0);
    int32_t current = -1;
    double lineHeading = NAN;
    size_t ahead = 0;  // the first sounding at least kLineHeadingMetres past i
    for (size_t i = 0; i < s.size(); ++i) {
        const bool newLog = i == 0 || s[i].log != s[i - 1].log;
        if (newLog) {
            ++current;
            lineHeading = NAN;
        }
        if (ahead <= i)
            ahead = i + 1;
        while (ahead < s.size() && s[ahead].log == s[i].log &&
               std::hypot(s[ahead].easting - s[i].easting, s[ahead].northing - s[i].northing) <
                   kLineHeadingMetres)
            ++ahead;
        if (ahead < s.size() && s[ahead].log == s[i].log) {
            // atan2(east, north) gives a bearing measured clockwise from north.
            const double heading =
                std::atan2(s[ahead].easting - s[i].easting, s[ahead].northing - s[i].northing);
            if (std::isnan(lineHeading)) {
                lineHeading = heading;
            } else if (Turn(heading, lineHeading) > kLineTurnDegrees * kPi / 180.0) {
                ++current;
                lineHeading = heading;
            }
        }
        // A sounding with no point far enough ahead in its log keeps the current line number.
        line[i] = current;
    }
    return line;
}
