// The stored settings texts: arbitrary stored texts matched against each
// stored list's entries, the stored form of a list text, and the NMEA output
// settings texts.
//
// Input: the first byte picks a stored list, the rest is the stored text.

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/SettingsKeys.h"
#include "app/SettingsRules.h"
#include "nmeaout/NmeaOutSettings.h"
#include "ui/ControlTable.h"

namespace {

bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

std::vector<std::string> EntriesOf(int listId)
{
    std::vector<std::string> items;
    for (const auto& list : MainWindowListEntries()) {
        if (list.id == listId) {
            for (const char* entry : list.entries)
                items.emplace_back(entry);
        }
    }
    return items;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const auto& key = kSettingsKeys[data[0] % kSettingsKeys.size()];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    std::vector<std::string> items = EntriesOf(key.listId);
    if (items.empty())
        items = {key.defaultText, text.substr(0, 8), text};
    const int index = FindStoredItem(items, text);
    if (index < -1 || index >= static_cast<int>(items.size()))
        std::abort();
    if (index >= 0 && !EqualIgnoringCase(items[static_cast<size_t>(index)], text))
        std::abort();

    const std::string stored = TextForStore(text);
    if (stored.size() > kStoredTextMax || text.compare(0, stored.size(), stored) != 0)
        std::abort();
    // Every entry is found again from its stored form.
    for (const std::string& item : items) {
        if (item.size() <= kStoredTextMax && FindStoredItem(items, TextForStore(item)) < 0)
            std::abort();
    }

    UdpTarget target;
    if (ParseUdpTarget(text, target) && (target.host.empty() || target.port == 0))
        std::abort();
    NmeaOutSettings settings;
    settings.udpTarget = text;
    settings.talker = text.substr(0, 4);
    settings.tcpPort = static_cast<int>(size * 997) - 500;
    settings.forwardGps = (data[0] & 1) != 0;
    settings.duringPlayback = (data[0] & 2) != 0;
    const NmeaOutSettings usable = SanitisedNmeaOutSettings(settings);
    if (!ValidTcpPort(usable.tcpPort) || usable.talker.size() != 2)
        std::abort();
    DescribeNmeaOut(usable);
    return 0;
}
