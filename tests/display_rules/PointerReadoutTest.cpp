// The pointer readout's arithmetic: the ping of a column, the depth of a
// pixel row, the slot of a stored row there, and the text.

#include <gtest/gtest.h>

#include "display/PointerReadout.h"

namespace {

constexpr int W = 795;
constexpr int H = 488;

TEST(PointerReadout, PingOfAColumn)
{
    struct Case {
        int x;
        int32_t lastPing;
        int32_t ping;
    };
    for (const Case& c : {Case{644, 10, 9}, Case{635, 10, 0}, Case{634, 10, -1}, Case{645, 10, -1},
                          Case{39, 5000, -1}, Case{40, 5000, 4395}, Case{644, 0, -1}})
        EXPECT_EQ(PingCounterAtColumn(c.x, c.lastPing, W), c.ping) << c.x << " " << c.lastPing;
}

TEST(PointerReadout, DepthOfAPixelRowAndItsSlot)
{
    EXPECT_DOUBLE_EQ(DepthAtPixelRow(30, H, 20.0f), 0.0);
    EXPECT_DOUBLE_EQ(DepthAtPixelRow(30 + 214, H, 20.0f), 10.0);
    EXPECT_LT(DepthAtPixelRow(29, H, 20.0f), 0.0);
    EXPECT_LT(DepthAtPixelRow(H - 30, H, 20.0f), 0.0);

    // A row at 200 mm per slot holding 100 slots: 10 m is slot 50, 25 m is
    // below its data.
    const RowScale row{200.0f, 100};
    EXPECT_EQ(SlotAtPixelRow(244, 10.0, row, 1.0f), 50);
    EXPECT_EQ(SlotAtPixelRow(400, 25.0, row, 1.0f), std::nullopt);
    // Without a slot size the display's own slots per pixel row count.
    EXPECT_EQ(SlotAtPixelRow(40, 1.0, RowScale{}, 2.5f), 25);
}

TEST(PointerReadout, Text)
{
    EXPECT_EQ(PointerReadoutText({57, 14 * 3600 + 3 * 60 + 21.5, 8.234, 512}),
              "Ping 57  14:03:21  8.23 m  amplitude 512");
    EXPECT_EQ(PointerReadoutText({3, -1.0, 1.0, std::nullopt}), "Ping 3  1.00 m  no data");
}

}  // namespace
