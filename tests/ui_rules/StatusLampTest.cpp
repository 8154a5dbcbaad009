// The top bar lamp's text for each state of logging and playback.

#include <gtest/gtest.h>

#include "ui/StatusLamp.h"

namespace {

// Each case pairs a LampState with its exact text: the empty state gives an empty lamp, recording
// shows REC with the log's name and size, playback shows its speed unless paused or stepping, and
// with both at once the REC part comes first.
TEST(StatusLamp, TextPerState)
{
    struct Case {
        LampState state;
        const char* text;
    };
    const Case cases[] = {
        {{}, ""},
        {{true, "Pelagrix_ID0012.log", 1536, false, false, false, ""},
         "REC  Pelagrix_ID0012.log  1.5 kB"},
        {{false, "", 0, true, false, false, "5x"}, "PLAYING 5x"},
        {{false, "", 0, true, true, false, "5x"}, "PAUSED"},
        {{false, "", 0, true, false, true, "1x"}, "STEPPING"},
        {{true, "a.log", 10, true, false, false, "max"}, "REC  a.log  10 B     PLAYING max"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StatusLampText(c.state), c.text);
}

// A LampRecording with a first text replaces REC with NOT RECORDING, that text and the open log's
// name and size; with no log, its last text stands alone; the false case with no log gives an
// empty lamp, and empty texts leave the usual REC line.
TEST(StatusLamp, NotRecordingSaysWhy)
{
    const LampState open{true, "a.log", 2048, false, false, false, ""};
    const LampState none{};
    const struct {
        const LampState& state;
        LampRecording recording;
        const char* text;
    } cases[] = {
        {open, {"No space left on device", true, ""}, "NOT RECORDING  No space left on device  a.log  2.0 kB"},
        {none, {"", true, "can't create the data log: Read-only file system"},
         "NOT RECORDING  can't create the data log: Read-only file system"},
        {none, {"", false, "no data folder"}, ""},
        {open, {"", true, ""}, "REC  a.log  2.0 kB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatusLampText(c.state, c.recording), c.text);
}

// Below 1024 the size is whole bytes; from 1024 it is kB with one decimal, MB likewise (5.5 MB
// here), and GB with two decimals.
TEST(StatusLamp, ByteSizes)
{
    EXPECT_EQ(ByteSizeText(0), "0 B");
    EXPECT_EQ(ByteSizeText(1023), "1023 B");
    EXPECT_EQ(ByteSizeText(1024), "1.0 kB");
    EXPECT_EQ(ByteSizeText(5u * 1024 * 1024 + 512 * 1024), "5.5 MB");
    EXPECT_EQ(ByteSizeText(3ull * 1024 * 1024 * 1024), "3.00 GB");
}

}  // namespace
