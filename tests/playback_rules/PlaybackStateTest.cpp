// The playback state object alone: requests taken once, the recording's own
// pace starting afresh with each playback and after a jump, and file lengths
// past 2 GB.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "playback/PlaybackSpeed.h"
#include "playback/PlaybackState.h"

TEST(PlaybackState, EachRequestIsTakenOnce)
{
    PlaybackState state;
    state.Stop();
    state.Replay();
    state.Step();
    EXPECT_TRUE(state.TakeStop());
    EXPECT_FALSE(state.TakeStop());
    EXPECT_FALSE(state.StopPending());
    EXPECT_TRUE(state.TakeReplay());
    EXPECT_FALSE(state.TakeReplay());
    EXPECT_TRUE(state.TakeStep());
    EXPECT_FALSE(state.TakeStep());
    // Taking the step leaves step mode on: the next ping halts again.
    EXPECT_TRUE(state.Stepping());

    // A pause is lifted without leaving step mode.
    state.Pause();
    state.Step();
    state.Pause();
    state.ClearPause();
    EXPECT_FALSE(state.Paused());
    EXPECT_TRUE(state.StepPending());
    state.Reset();
    EXPECT_FALSE(state.Stepping() || state.StepPending() || state.Paused() ||
                 state.StopPending() || state.ReplayPending());
}

TEST(PlaybackState, TheLatestSeekIsTakenOnceAndOnlyInItsOwnPlayback)
{
    PlaybackState state;
    state.SetRunning(true);
    state.Seek(5000);
    state.Seek(-20);  // a position before the start is the start
    ASSERT_TRUE(state.SeekPending());
    EXPECT_EQ(state.TakeSeek(), int64_t{0});
    EXPECT_FALSE(state.TakeSeek().has_value());

    state.Seek(700);
    state.Reset();
    EXPECT_FALSE(state.SeekPending());

    // Steps from the position played add up until the loop takes them, and
    // stay within the file.
    state.SetPlayFileLength(1000);
    state.SetPlayedBytes(400);
    state.SeekBy(50);
    state.SeekBy(50);
    EXPECT_EQ(state.TakeSeek(), int64_t{500});
    state.SeekBy(-900);
    EXPECT_EQ(state.TakeSeek(), int64_t{0});
    state.SeekBy(5000);
    EXPECT_EQ(state.TakeSeek(), int64_t{1000});

    // A seek that the ended playback never took does not jump the next one.
    state.Seek(700);
    state.SetRunning(false);
    state.SetRunning(true);
    EXPECT_FALSE(state.SeekPending());
}

TEST(PlaybackState, TheRecordingsPaceStartsAfreshWithEachPlayback)
{
    PlaybackState state;
    state.SetSpeed(kRealTimePace);
    state.SetRunning(true);
    EXPECT_EQ(state.PingWait(50, 100.0), 50);    // no ping before it
    EXPECT_EQ(state.PingWait(50, 101.5), 1500);  // the stamps' difference
    state.SetRunning(false);

    // The next file's first ping does not wait for the gap to the last
    // ping of the one before.
    state.SetRunning(true);
    EXPECT_EQ(state.PingWait(50, 105.0), 50);
    EXPECT_EQ(state.PingWait(50, -1.0), 50);  // a ping without a stamp

    // Nor does the first ping after a jump wait for the time jumped over.
    EXPECT_EQ(state.PingWait(50, 110.0), 50);
    state.Seek(123);
    ASSERT_TRUE(state.TakeSeek().has_value());
    EXPECT_EQ(state.PingWait(50, 3000.0), 50);

    state.SetSpeed(5);
    EXPECT_EQ(state.PingWait(50, 200.0), 10);
}

TEST(PlaybackState, AFileLongerThan2GBShowsTheLargestLength)
{
    PlaybackState state;
    state.SetPlayFileLength(int64_t{5} << 30);
    EXPECT_EQ(state.PlayFileLength(), std::numeric_limits<int32_t>::max());
    state.SetPlayFileLength(1000005);
    EXPECT_EQ(state.PlayFileLength(), 1000005);
}
