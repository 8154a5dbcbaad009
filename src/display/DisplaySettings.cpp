/*
 * Turns the four list texts into one value by substring tests; a scale or output text lacking the
 * word keeps dB or maximum.
 */
#include "display/DisplaySettings.h"

DisplaySettings DisplaySettingsFromTexts(const std::string& rangeText, const std::string& scaleText,
                                         const std::string& outputText, const std::string& paletteText)
{
    DisplaySettings settings;
    settings.rangeText = rangeText;
    settings.linear = scaleText.find("Linear") != std::string::npos;
    settings.meanMode = outputText.find("Mean") != std::string::npos;
    settings.paletteText = paletteText;
    return settings;
}
