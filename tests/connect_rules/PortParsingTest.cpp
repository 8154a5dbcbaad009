/*
 * Checks how list texts become port numbers and baud rates, which port lists the dialog offers,
 * and which port-map entries are usable. Each test walks a table of inputs and expected results,
 * so a new edge case needs only one more row.
 */
#include <gtest/gtest.h>

#include "serial/DevicePath.h"
#include "serial/PortParsing.h"

TEST(ParsePortNumber, OnlyCom1ToCom32Exactly)
{
    // Only the exact upper-case form counts, with no leading zero, spaces or trailing characters.
    // Anything outside 1 to 32 parses as 0, so COM33 and COM64 give 0 here even though the device
    // list offers them.
    const std::pair<const char*, int> cases[] = {
        {"COM1", 1},   {"COM9", 9},   {"COM10", 10}, {"COM32", 32}, {"COM33", 0},
        {"COM64", 0},  {"com3", 0},   {"Com3", 0},   {"COM3 ", 0},  {" COM3", 0},
        {"COM03", 0},  {"COM0", 0},   {"COM", 0},    {"None", 0},   {"", 0},
        {"COM1x", 0},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ParsePortNumber(text), expected) << '"' << text << '"';
}

TEST(ParseBaudRate, LastContainedRateWins)
{
    struct Case {
        const char* text;
        int defaultRate;
        int expected;
    };
    // Each known rate is looked for as a substring, and the last one found in the fixed check
    // order wins. So "1920" already matches 19200, and "4800 230400" gives 230400 whichever comes
    // first in the text. Text with no known rate returns the caller's default.
    const Case cases[] = {
        {"115200 (default)", 115200, 115200},
        {"4800 (default)", 4800, 4800},
        {"19200", 115200, 19200},  // found through "1920"
        {"1920", 4800, 19200},
        {"1200", 115200, 115200},  // unknown: the default
        {"1200", 4800, 4800},
        {"", 115200, 115200},
        {"9600", 4800, 9600},
        {"38400", 4800, 38400},
        {"57600", 4800, 57600},
        {"230400", 4800, 230400},
        {"4800 230400", 115200, 230400},
        {"230400 4800", 115200, 230400},  // order of the checks, not of the text
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseBaudRate(c.text, c.defaultRate), c.expected) << c.text;
}

TEST(PortEntries, SixtyFourPortsAndNoneAtBothEndsForGps)
{
    const std::vector<std::string> device = DevicePortEntries();
    // The device list holds COM1 to COM64. The GPS list wraps those same 64 entries with a None
    // entry at each end, which makes 66.
    ASSERT_EQ(device.size(), 64u);
    EXPECT_EQ(device.front(), "COM1");
    EXPECT_EQ(device.back(), "COM64");
    const std::vector<std::string> gps = GpsPortEntries();
    ASSERT_EQ(gps.size(), 66u);
    EXPECT_EQ(gps.front(), "None");
    EXPECT_EQ(gps[1], "COM1");
    EXPECT_EQ(gps[64], "COM64");
    EXPECT_EQ(gps.back(), "None");
}

TEST(PortMap, WhichEntriesCanBeUsed)
{
    // A key must be COM followed by 1 to 255, in exact case and with no leading zero. The path
    // must start with a slash. An empty PortMapProblem result means the entry is usable; any text
    // names the problem.
    const struct {
        const char* key;
        const char* path;
        bool usable;
    } cases[] = {
        {"COM1", "/dev/ttyUSB3", true},   {"COM255", "/dev/pts/4", true},
        {"COM0", "/dev/ttyS0", false},    {"COM256", "/dev/ttyS0", false},
        {"COM01", "/dev/ttyS0", false},   {"com1", "/dev/ttyS0", false},
        {"COM", "/dev/ttyS0", false},     {"COM1x", "/dev/ttyS0", false},
        {"COM1", "ttyUSB0", false},       {"COM1", "", false},
        {"COM1", "./ttyUSB0", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PortMapProblem(c.key, c.path).empty(), c.usable) << c.key << "=" << c.path;
}
