#pragma once
// The hidden keyword switches typed into the Serial Port Speed and the Data
// Output fields.

#include <cstdint>
#include <string_view>

// New FLAG_DEBUG after the speed field's text changed to `text`.
int32_t SpeedFieldDebugFlag(std::string_view text, int32_t current);

struct DataOutputSwitches {
    bool toggleDebugButtons;   // the text holds "vko"
    bool advanceTestSignal;    // the text holds "prbz"
};
DataOutputSwitches DataOutputFieldSwitches(std::string_view text);

// What the switches have set: the debug flag of the speed field and whether
// the debug controls show.
class DebugSwitches {
public:
    int32_t DebugFlag() const { return FLAG_DEBUG; }
    // The speed field's text changed; true when the debug flag is on.
    bool TakeSpeedText(std::string_view text)
    {
        FLAG_DEBUG = SpeedFieldDebugFlag(text, FLAG_DEBUG);
        return FLAG_DEBUG > 0;
    }
    // 1 while the debug controls show, else 0.
    int32_t DebugButtons() const { return FlagShowDebugButtons; }
    void SetDebugButtons(int32_t shown) { FlagShowDebugButtons = shown; }
    void ToggleDebugButtons() { FlagShowDebugButtons = (FlagShowDebugButtons + 1) % 2; }

private:
    int32_t FLAG_DEBUG = 0;
    int32_t FlagShowDebugButtons = 0;
};
