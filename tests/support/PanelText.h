#pragma once
// Values read out of the Sensors panel's text and out of a flat JSON object,
// to compare what the window shows with what the live view serves.

#include <string>

// The value after `label` and its tabs on the Sensors panel.
inline std::string PanelValue(const std::string& panel, const std::string& label)
{
    const size_t at = panel.find(label);
    if (at == std::string::npos)
        return "";
    const size_t start = panel.find_first_not_of('\t', at + label.size());
    const size_t end = panel.find_first_of(" \r\n", start);
    return panel.substr(start, end - start);
}

// The text of `key`'s value in a flat JSON object, empty when it has none.
inline std::string JsonValue(const std::string& json, const std::string& key)
{
    const size_t at = json.find("\"" + key + "\":");
    if (at == std::string::npos)
        return "";
    const size_t start = at + key.size() + 3;
    return json.substr(start, json.find_first_of(",}", start) - start);
}
