/*
 * Checks the depth map texts. ReadSoundSpeedText trims blanks and tabs, parses the rest as a
 * finite number and keeps it within 1300 to 1700 m/s. DepthMapChoicesProblem first checks the
 * order against the offered list, then reuses that sound speed check.
 */
#include "platform/DepthMapChoices.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

// Sea water lies between about 1400 and 1600 m/s, fresh water near 1400;
// the bounds leave room for any water the instrument may sound in.
constexpr double kSlowestWater = 1300.0;
constexpr double kFastestWater = 1700.0;

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    // Example: "  1480\t" has first 2 and last 5, giving substr(2, 4) = "1480".
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

SoundSpeedText ReadSoundSpeedText(const std::string& text)
{
    const std::string trimmed = Trimmed(text);
    if (trimmed.empty())
        return {};
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(trimmed.c_str(), &end);
    // strtod must use the whole trimmed text, so "1480 m/s" stops at the space and is refused, as
    // are overflow, inf and nan.
    if (errno != 0 || end != trimmed.c_str() + trimmed.size() || !std::isfinite(value))
        return {std::nullopt, "The sound speed \"" + trimmed + "\" is not a number of m/s (e.g. 1480)."};
    if (value < kSlowestWater || value > kFastestWater)
        return {std::nullopt, "The sound speed " + trimmed + " m/s is not one of water (1300 to 1700 m/s)."};
    return {value, {}};
}

std::string DepthMapChoicesProblem(const DepthMapChoices& choices)
{
    bool known = false;
    // The order must match one of the listed names exactly, case included.
    for (const char* order : kDepthMapOrders)
        known = known || choices.order == order;
    if (!known)
        return "The order \"" + choices.order + "\" is none of exclusive, special, 1a, 1b, 2.";
    return ReadSoundSpeedText(choices.soundSpeed).problem;
}
