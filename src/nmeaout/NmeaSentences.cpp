/*
 * Builds the NMEA depth, temperature and attitude sentences for one ping. Each builder formats its
 * body with snprintf into a fixed stack buffer, and the shared Sentence helper adds the dollar
 * sign and talker, then AppendNmeaChecksum finishes it. PingSentences reads the parameter record
 * and returns an empty list when there is no usable depth or no bottom detected. Otherwise it
 * appends DBT and DPT, then MTW and XDR when those readings are present. NormalisedTalker turns
 * typed text into the two-letter id that every builder is given.
 */
#include "nmeaout/NmeaSentences.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "intake/BottomRule.h"
#include "logging/NmeaChecksum.h"

namespace {

constexpr double kMetresPerFoot = 0.3048;
constexpr double kMetresPerFathom = 1.8288;

// "$" + talker + the body, then the checksum and CR LF.
std::string Sentence(std::string_view talker, const char* body)
{
    std::string s;
    s.reserve(80);
    s += '$';
    s += talker;
    s += body;
    AppendNmeaChecksum(s);
    return s;
}

}  // namespace

std::string DbtSentence(std::string_view talker, double depthM)
{
    char body[96];
    // Example: 10 m gives 32.8 feet, 10.00 metres and 5.5 fathoms (10 / 0.3048 = 32.81, 10 /
    // 1.8288 = 5.47).
    std::snprintf(body, sizeof body, "DBT,%.1f,f,%.2f,M,%.1f,F", depthM / kMetresPerFoot, depthM,
                  depthM / kMetresPerFathom);
    return Sentence(talker, body);
}

std::string DptSentence(std::string_view talker, double depthM, double offsetM)
{
    char body[64];
    std::snprintf(body, sizeof body, "DPT,%.2f,%.2f", depthM, offsetM);
    return Sentence(talker, body);
}

std::string MtwSentence(std::string_view talker, double celsius)
{
    char body[48];
    std::snprintf(body, sizeof body, "MTW,%.1f,C", celsius);
    return Sentence(talker, body);
}

std::string XdrAttitudeSentence(std::string_view talker, double pitchDeg, double rollDeg)
{
    char body[96];
    std::snprintf(body, sizeof body, "XDR,A,%.1f,D,PTCH,A,%.1f,D,ROLL", pitchDeg, rollDeg);
    return Sentence(talker, body);
}

bool ValidDepthMm(float altitudeMm)
{
    return std::isfinite(altitudeMm) && altitudeMm > 0.0f;
}

std::vector<std::string> PingSentences(const DeviceParamsRecord& params, std::string_view talker)
{
    std::vector<std::string> out;
    if (!ValidDepthMm(params.Altitude_mm) || !IsBottomDetected(params))
        return out;
    // Altitude arrives in millimetres, so 12500 mm becomes 12.5 m, printed as 12.50 in DPT.
    const double depthM = static_cast<double>(params.Altitude_mm) / 1000.0;
    out.push_back(DbtSentence(talker, depthM));
    out.push_back(DptSentence(talker, depthM, params.Offset_mm / 1000.0));
    // A temperature of exactly 0 is taken as not reported, so water at 0.0 °C sends no MTW
    // sentence.
    if (std::isfinite(params.Temperature) && params.Temperature != 0.0f)
        out.push_back(MtwSentence(talker, static_cast<double>(params.Temperature)));
    // Any angle not 0 counts (pitch and roll may cancel out in a sum).
    const bool attitude = params.Pitch_deg != 0.0f || params.Roll_deg != 0.0f ||
                          params.VertRotationPos_deg != 0.0f;
    // Vertical position alone can switch attitude on, but only pitch and roll are sent, and both
    // must be finite; a NaN in either drops the XDR sentence.
    if (attitude && std::isfinite(params.Pitch_deg) && std::isfinite(params.Roll_deg))
        out.push_back(XdrAttitudeSentence(talker, static_cast<double>(params.Pitch_deg),
                                          static_cast<double>(params.Roll_deg)));
    return out;
}

std::string NormalisedTalker(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (text.size() != 2)
        return {};
    std::string talker;
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        // The test above 0x7F also refuses letters of an extended locale, so only ASCII letters
        // pass. Example: " se " becomes "SE", while "S1" or "SDX" give an empty result.
        if (!std::isalpha(u) || u > 0x7F)
            return {};
        talker += static_cast<char>(std::toupper(u));
    }
    return talker;
}
