/*
 * Rules for the stored list texts. Items are matched while ignoring ASCII case, the search tries
 * the second item first, and texts are cut to a maximum length before storing. Switch texts are
 * read as on or off, and a stored number is accepted only when the device-parameter display would
 * produce exactly that text.
 */
#include "app/SettingsRules.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "device/DeviceParamsText.h"
#include "ui/ControlTable.h"

namespace {

char FoldCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    return true;
}

}  // namespace

int FindStoredItem(const std::vector<std::string>& items, const std::string& value)
{
    const size_t count = items.size();
    // The search starts at index 1 and wraps round to index 0 last; with 3 items the order is 1,
    // 2, 0. An empty list skips the loop and returns -1, so no remainder by zero is taken.
    for (size_t step = 0; step < count; ++step) {
        const size_t index = (step + 1) % count;
        if (EqualIgnoringCase(items[index], value))
            return static_cast<int>(index);
    }
    return -1;
}

std::string TextForStore(const std::string& listText)
{
    return listText.substr(0, kStoredTextMax);
}

std::optional<bool> ReadSwitchText(const std::string& text)
{
    // Accepts "true" or "1" as on and "false" or "0" as off, in any case; any other text gives an
    // empty optional.
    for (const char* on : {"true", "1"})
        if (EqualIgnoringCase(text, on))
            return true;
    for (const char* off : {"false", "0"})
        if (EqualIgnoringCase(text, off))
            return false;
    return std::nullopt;
}

bool IsShownInstrumentText(int listId, const std::string& stored)
{
    // A text longer than the stored maximum could never have been stored, so it is refused.
    if (stored.empty() || stored.size() > kStoredTextMax)
        return false;
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(stored.c_str(), &end);
    // The whole text must be read as a finite number; trailing characters or an overflow refuse
    // it.
    if (errno != 0 || end != stored.c_str() + stored.size() || !std::isfinite(value))
        return false;
    // The parameter the list shows, set to the stored number; the text the
    // display makes of it must be the stored text itself.
    DeviceParamsRecord params{};
    const auto whole = [value](int32_t& field, double unit) {
        const double scaled = value * unit;
        // The stored value must be a whole number, and its scaled value must fit in int32_t; NaN
        // fails the negated comparison. For example, Range "12" becomes 12000 mm, while "12.5" is
        // refused.
        if (std::trunc(value) != value || !(std::fabs(scaled) <= std::numeric_limits<int32_t>::max()))
            return false;
        field = static_cast<int32_t>(scaled);
        return true;
    };
    bool set = false;
    switch (listId) {
    case Id::Range: set = whole(params.Range_mm, 1000.0); break;
    case Id::TxLength: set = whole(params.PulseLength_us, 1.0); break;
    case Id::Deadzone: set = whole(params.Deadzone_mm, 1.0); break;
    case Id::Offset: set = whole(params.Offset_mm, 1.0); break;
    case Id::Threshold: set = whole(params.Threshold, 1.0); break;
    // Interval and TVG gain are float fields, so any finite number is accepted here.
    case Id::Interval: params.Interval_s = static_cast<float>(value); set = true; break;
    case Id::TvgGain: params.TVG_Gain = static_cast<float>(value); set = true; break;
    default: break;
    }
    if (!set)
        return false;
    // The display's text for this list, cut as when it was stored, must equal the stored text
    // exactly.
    for (const auto& [id, text] : DeviceParamsTexts(params))
        if (id == listId)
            return TextForStore(text) == stored;
    return false;
}
