// Where pings start again after a gap: at the next "#Device" line, or, in a
// stream that has shown no "#Device" line, after the next ping end, whichever
// comes first; NMEA sentences are never passed over.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "intake/DataGap.h"

TEST(GapResume, PassesOverACutPingsRemainsUpToTheNextPingStart)
{
    struct Case {
        const char* name;
        bool deviceLinesSeen;
        std::vector<std::string> lines;  // after the gap
        std::vector<bool> skipped;
    };
    const Case cases[] = {
        {"a stream of #Device pings resumes at #Device, not at #Range",
         true,
         {"#Ping 7", "#Range,m 10.0", "##DataStart", "100", "##DataEnd", "#DeviceID 1", "#Range,m 10.0"},
         {true, true, true, true, true, false, false}},
        {"a stream without #Device lines resumes after the next ping end, not at a #Range line",
         false,
         {"#Ping 7", "#Range,m 10.0", "##DataStart", "100", "##DataEnd", "#Ping 8", "#Range,m 10.0"},
         {true, true, true, true, true, false, false}},
        {"a stream that showed no #Device line before the gap resumes at its first one",
         false,
         {"#Ping 7", "100", "#DeviceID 1", "#Ping 8", "#Range,m 10.0", "##DataStart"},
         {true, true, false, false, false, false}},
        {"NMEA sentences go on while the ping's remains are passed over",
         true,
         {"101", "$GPGGA,1", "102", "#DeviceID 1"},
         {true, false, true, false}},
    };
    for (const Case& c : cases) {
        GapResume resume;
        if (c.deviceLinesSeen)
            resume.NotePingStartLine();
        for (const std::string& line : c.lines)
            EXPECT_FALSE(resume.Skip(line)) << c.name << ": before any gap, " << line;
        resume.Start();
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(resume.Skip(c.lines[i]), c.skipped[i]) << c.name << ": " << c.lines[i];
        EXPECT_FALSE(resume.Awaiting()) << c.name;
    }
}
