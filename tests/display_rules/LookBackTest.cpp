// Looking back: how far the store allows, the view staying on its pings as
// new ones arrive, the way back to live by scrolling, by the key and by the
// idle minute.

#include <gtest/gtest.h>

#include "display/LookBack.h"

namespace {

constexpr int W = 795;  // 605 columns; the store holds 1000 pings

TEST(LookBack, ScrollsWithinTheStore)
{
    LookBack view(W);
    EXPECT_EQ(view.MaxBack(500), 0);  // every ping is on the screen
    EXPECT_EQ(view.MaxBack(700), 95);
    EXPECT_EQ(view.MaxBack(50000), 395);

    view.Scroll(10, 500, 0);
    EXPECT_FALSE(view.Active());
    EXPECT_EQ(view.ShownEnd(500), 500);

    view.Scroll(10, 2000, 0);
    EXPECT_TRUE(view.Active());
    EXPECT_EQ(view.ShownEnd(2000), 1990);
    view.Scroll(1000, 2000, 0);
    EXPECT_EQ(view.PingsBack(2000), 395);
    view.Scroll(-395, 2000, 0);
    EXPECT_FALSE(view.Active());
    EXPECT_EQ(view.ShownEnd(2000), 2000);
}

TEST(LookBack, StaysOnItsPingsWhileNewOnesArrive)
{
    LookBack view(W);
    view.Scroll(100, 2000, 0);
    EXPECT_EQ(view.ShownEnd(2005), 1900);
    EXPECT_EQ(view.PingsBack(2005), 105);
    // Once the store overwrites them the view moves on with the oldest held.
    EXPECT_EQ(view.ShownEnd(2400), 2400 - 395);
}

TEST(LookBack, BackToLiveAfterAMinuteWithoutInput)
{
    LookBack view(W);
    view.Scroll(30, 2000, 1000);
    EXPECT_FALSE(view.ExpireIfIdle(1000 + LookBack::kIdleMs - 1));
    view.Scroll(1, 2000, 30000);  // input restarts the minute
    EXPECT_FALSE(view.ExpireIfIdle(1000 + LookBack::kIdleMs));
    EXPECT_TRUE(view.ExpireIfIdle(30000 + LookBack::kIdleMs));
    EXPECT_FALSE(view.Active());
    EXPECT_FALSE(view.ExpireIfIdle(200000));
    view.Scroll(5, 2000, 0);
    view.BackToLive();
    EXPECT_EQ(view.ShownEnd(2000), 2000);
}

TEST(LookBack, AWiderDisplayLeavesLessRoomAndEndsLookingBack)
{
    LookBack view(W);
    view.Scroll(100, 50000, 0);
    ASSERT_TRUE(view.Active());
    // 1463 columns (a 1920 x 1080 window) show more than the store holds.
    view.SetWidth(W + 858);
    EXPECT_FALSE(view.Active());
    EXPECT_EQ(view.MaxBack(50000), 0);
    view.SetWidth(W);
    EXPECT_EQ(view.MaxBack(50000), 395);
}

TEST(LookBack, ADragScrollsByThePixelsMovedSinceTheLastMove)
{
    LookBack view(W);
    view.PressAt(300);
    EXPECT_EQ(view.DragTo(310), 10);
    EXPECT_EQ(view.DragTo(310), 0);
    EXPECT_EQ(view.DragTo(290), -20);
    view.PressAt(100);  // a new press starts from its own place
    EXPECT_EQ(view.DragTo(105), 5);
}

}  // namespace
