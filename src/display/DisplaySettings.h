#pragma once
// What the operator chose for the echogram, as one value: the echogram view
// draws from this and the ping store, never from the window's controls.

#include <string>

struct DisplaySettings {
    std::string rangeText = "Auto Range";  // the Range list's text ("Auto Range", "10 m", ...)
    bool linear = false;                   // Data Scale: linear rather than dB
    bool meanMode = false;                 // Data Output: mean rather than maximum
    std::string paletteText;               // the Color Palette list's text
};

// The choices of the four lists' texts: "Linear" in the scale's text picks
// the linear scale, "Mean" in the output's the mean.
DisplaySettings DisplaySettingsFromTexts(const std::string& rangeText, const std::string& scaleText,
                                         const std::string& outputText, const std::string& paletteText);
