/*
 * Splits instrument text into pings and rebuilds the report line the program should print for one.
 * ParsePings walks the text line by line: each "#DeviceID" starts a new PingText, header lines
 * fill its map, lines between "##DataStart" and "##DataEnd" become samples, and "#DataGap" records
 * mark gaps. ExpectedReportLine formats a parsed header the same way the report does.
 */
#include "PingText.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

std::vector<PingText> ParsePings(const std::string& text)
{
    std::vector<PingText> pings;
    bool inData = false;
    // After a gap record nothing belongs to a ping until the next one starts:
    // what follows is the rest of a ping whose start went into the gap.
    bool afterGap = false;
    for (std::string line : SplitLines(text)) {
        // Trailing CR and LF are stripped so that "##DataEnd" matches with either line ending.
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        // This check runs before the afterGap skip, so a new "#DeviceID" ends the skipping.
        if (line.rfind("#DeviceID", 0) == 0) {
            pings.emplace_back();
            inData = false;
            afterGap = false;
        }
        // Lines before the first "#DeviceID" are dropped.
        if (pings.empty() || (afterGap && line.rfind("#DataGap", 0) != 0))
            continue;
        PingText& p = pings.back();
        // Bytes discarded: a gap inside the ping spoils it; after its end
        // it belongs to no ping.
        if (line.rfind("#DataGap", 0) == 0) {
            // A gap after "##DataEnd" leaves a finished ping unspoiled.
            if (!p.complete)
                p.gap = true;
            inData = false;
            afterGap = true;
            continue;
        }
        if (line == "##DataStart") {
            inData = true;
        } else if (line == "##DataEnd") {
            // "##DataEnd" without a preceding "##DataStart" does not complete the ping.
            if (inData)
                p.complete = true;
            inData = false;
        } else if (inData) {
            ++p.samples;
            p.values.push_back(std::atoi(line.c_str()));
        } else if (!line.empty() && line[0] == '#') {
            // "#Ping 12" gives key "#Ping" and value "12". A line with no space gets an empty
            // value, and a repeated key keeps its last value.
            const size_t blank = line.find(' ');
            const std::string key = line.substr(0, blank);
            const std::string value = blank == std::string::npos ? "" : line.substr(blank + 1);
            p.header[key] = value;
            if (key == "#Ping")
                p.number = std::atoi(value.c_str());
        }
    }
    return pings;
}

std::string ExpectedReportLine(const PingText& p)
{
    auto f = [&](const char* key) {
        const auto it = p.header.find(key);
        // A missing key reads as 0.
        return it == p.header.end() ? 0.0f : std::strtof(it->second.c_str(), nullptr);
    };
    // The header gives metres, so 7.25 becomes 7250.0 mm.
    const float altitudeMm = static_cast<float>(static_cast<double>(f("#Altitude")) * 1000.0);
    char buf[200];
    std::snprintf(buf, sizeof buf, "Ping % 4d) TVG: %d[% 4.1f] Gain: % 5.1f  Alt: %7.1f MaxAmpl: %4u %%\n",
                  p.number, static_cast<int>(f("#TVG_Mode")), static_cast<double>(f("#TVG_Slope")),
                  static_cast<double>(f("#TVG_Gain")), static_cast<double>(altitudeMm),
                  static_cast<unsigned>(f("#DEBUG_EchoMaxAmplitude,%")));
    return buf;
}

