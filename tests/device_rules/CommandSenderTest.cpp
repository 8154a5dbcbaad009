// The command sender on its own: what reaches the instrument's line, at
// which pace, and what the console shows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/CommandSender.h"
#include "device/CommandTable.h"

namespace {

// Records the line's bytes, the waits and the echoes in the order they come.
struct Trace : CommandLineHost, Pacer {
    std::string bytes;
    std::vector<std::string> events;  // "w10" wait, "b" byte, "e:..." echo
    int steps = 0;
    void WriteCommandByte(unsigned char byte) override
    {
        bytes += static_cast<char>(byte);
        events.push_back("b");
    }
    void EchoCommand(const std::string& text) override { events.push_back("e:" + text); }
    void CommandProgressStep() override { ++steps; }
    void Wait(int32_t ms) override { events.push_back("w" + std::to_string(ms)); }
};

// "b w10" for each of `count` bytes.
std::vector<std::string> PacedBytes(size_t count)
{
    std::vector<std::string> events;
    for (size_t i = 0; i < count; ++i) {
        events.push_back("b");
        events.push_back("w10");
    }
    return events;
}

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace

TEST(CommandSender, WakeCommandResumeAtTheInstrumentsPaceWithOnlyTheCommandEchoed)
{
    DeviceCommands commands;
    Trace trace;
    CommandSender sender(commands, trace, trace);
    EXPECT_EQ(sender.SendWithWake("#info\r"), 1);

    const std::string attention = kAttentionSequence;
    const std::string resume = kResumeSequence;
    EXPECT_EQ(trace.bytes, attention + "#info\r" + resume);
    EXPECT_EQ(trace.events, Joined({PacedBytes(attention.size()), {"w200", "e:\r\n>> Send Command: [#info]"},
                                    PacedBytes(6), {"w300"}, PacedBytes(resume.size())}));
    // One step before each command and one after each byte.
    EXPECT_EQ(trace.steps, static_cast<int>(3 + trace.bytes.size()));
    EXPECT_TRUE(commands.EchoCommands()) << "the echo is on again after the silent sequences";
}

TEST(CommandSender, EchoFollowsTheSwitchAndFormattedTextIsCut)
{
    struct Case {
        const char* name;
        bool echo;
        std::string text;
        std::string sent;
        std::string echoed;  // empty: no echo
    };
    const Case cases[] = {
        {"echo on", true, "#go\r", "#go\r", "e:\r\n>> Send Command: [#go]"},
        {"echo off", false, "#go\r", "#go\r", ""},
        {"cut at 99", false, std::string(120, 'x'), std::string(99, 'x'), ""},
    };
    for (const Case& c : cases) {
        DeviceCommands commands;
        commands.SetEchoCommands(c.echo);
        Trace trace;
        CommandSender sender(commands, trace, trace);
        sender.SendFormatted(c.text);
        EXPECT_EQ(trace.bytes, c.sent) << c.name;
        const bool echoed = !trace.events.empty() && trace.events.front().rfind("e:", 0) == 0;
        EXPECT_EQ(echoed ? trace.events.front() : "", c.echoed) << c.name;
    }
}
