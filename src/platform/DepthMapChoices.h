#pragma once
// What the operator chooses for a depth map made in the window: the survey
// order the uncertainty is judged by, the tide file (optional) and the sound
// speed of the water (optional), as the texts the dialog shows. Qt-free.

#include <array>
#include <optional>
#include <string>

struct DepthMapChoices {
    std::string order = "1a";
    std::string tideFile;    // empty: no tide, depths below the surface
    std::string soundSpeed;  // m/s as typed; empty: the instrument's own
    bool operator==(const DepthMapChoices&) const = default;
};

// The orders offered, strictest first.
inline constexpr std::array<const char*, 5> kDepthMapOrders = {"exclusive", "special", "1a", "1b",
                                                                "2"};

// The sound speed typed, in m/s: nothing for an empty text; a problem (one
// line for the operator) when the text is no speed of sound in water.
struct SoundSpeedText {
    std::optional<double> metresPerSecond;
    std::string problem;
};
SoundSpeedText ReadSoundSpeedText(const std::string& text);

// Empty when the choices can be used, else the one-line reason.
std::string DepthMapChoicesProblem(const DepthMapChoices& choices);
