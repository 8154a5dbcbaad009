// Sample lines and altimeter markers into the slots of one row.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "intake/PingRows.h"
#include "intake/RedrawClock.h"

TEST(PingRows, RangeIsSanitisedForTheAltimeterSlots)
{
    // 0, negatives and values of 120000 or more become 10000. Values from 1 to 119999 are kept.
    const std::pair<int32_t, int32_t> cases[] = {
        {0, 10000}, {-5, 10000}, {120000, 10000}, {119999, 119999}, {45000, 45000}, {1, 1}};
    for (const auto& [range, expected] : cases)
        EXPECT_EQ(SanitisedRange(range), expected) << range;
}

TEST(PingRows, AltimeterSlotStaysInsideTheRow)
{
    const struct {
        float altitude;
        int32_t range, samples, highest, expected;
    } cases[] = {
        {12500.0f, 20000, 1000, kSimpleSlotLimit, 623},    // 625 - 2
        {12500.0f, 50000, 1000, kSimpleSlotLimit, 498},    // doubled above 45000 mm
        {12500.0f, 45000, 900, kNmeaSlotLimit, 248},       // not doubled at 45000 mm
        {0.0f, 10000, 1000, kNmeaSlotLimit, 0},            // -2 becomes 0
        {1000.0f, 10000, 10, kNmeaSlotLimit, 0},           // 1 - 2 becomes 0
        {100000.0f, 10000, 2000, kNmeaSlotLimit, 14982},
        {100000.0f, 10000, 2000, kSimpleSlotLimit, 14992},
        {5000.0f, 10000, -1000, kNmeaSlotLimit, 0},
        {1e30f, 10000, 2000000000, kNmeaSlotLimit, 14982},
    };
    // Worked case: 12500 mm over range 20000 with 1000 samples gives slot 625, minus 2, which is
    // 623. At range 50000 the slot 250 is doubled to 500, giving 498. Results below 0 become 0,
    // including a negative sample count. Large results are held at 14982 under kNmeaSlotLimit and
    // at 14992 under kSimpleSlotLimit, even for 1e30 with two billion samples.
    for (const auto& c : cases)
        EXPECT_EQ(AltimeterSlot(c.altitude, c.range, c.samples, c.highest), c.expected)
            << c.altitude << " " << c.range << " " << c.samples;
}

TEST(PingRows, AltimeterMarkers)
{
    // The row is filled with 7 to show which slots the write changes. The NMEA write puts 14
    // marker slots from the given start and zeroes slots 99, 114 and the row's last slot.
    std::vector<int32_t> row(kPingHistorySlots, 7);
    WriteNmeaAltimeterRow(row.data(), 100);
    const std::vector<int32_t> nmea = {64, 511, 1000, 1023, 1023, 1000, 1000,
                                       511, 511, 255, 255, 127, 127, 64};
    EXPECT_EQ(std::vector<int32_t>(row.begin() + 100, row.begin() + 114), nmea);
    EXPECT_EQ(row[99], 0);
    EXPECT_EQ(row[114], 0);
    EXPECT_EQ(row[kPingHistorySlots - 1], 0);

    // At start 14982 the 14 marker slots end at 14995, and slot 14996 is zeroed.
    WriteNmeaAltimeterRow(row.data(), 14982);
    EXPECT_EQ(std::vector<int32_t>(row.begin() + 14982, row.begin() + 14996), nmea);
    EXPECT_EQ(row[14996], 0);

    // The row is zeroed first, so a 0 at 14998 shows that the six-slot simple marker ends at
    // 14997.
    std::fill(row.begin(), row.end(), 0);
    WriteSimpleAltimeterMarker(row.data(), 14992);
    EXPECT_EQ(std::vector<int32_t>(row.begin() + 14992, row.begin() + 14998),
              (std::vector<int32_t>{256, 512, 960, 960, 960, 512}));
    EXPECT_EQ(row[14998], 0);
}

// The row's slot size carries the rounding of its sample count, which the
// display allows for: it names the count it was divided out of.
TEST(PingRows, AnAltimeterRowsScaleNamesItsSampleCount)
{
    const RowScale scale = AltimeterRowScale(20000, 2666);
    // The slot size is the range divided by the count, here about 7.5 mm. The count 2666 is kept
    // with it, and a count of 0 gives a default RowScale instead of a division.
    EXPECT_FLOAT_EQ(scale.slotMm, 20000.0f / 2666.0f);
    EXPECT_EQ(scale.fromSamples, 2666);
    EXPECT_EQ(AltimeterRowScale(20000, 0), RowScale{});
}

TEST(PingRows, SimpleAltimeterLine)
{
    const std::pair<std::string, float> cases[] = {
        {"12.5\r\n", 12.5f},         {"-3\r\n", 0.0f},  {"150\r\n", 100.0f},
        {"1234567890\n", 100.0f},    // 11 characters: read
        {"12345678901\n", 0.0f},     // 12 characters: ignored
        {"abc\r\n", 0.0f},           {"", 0.0f},        {"\r\n", 0.0f},
        {"1e999\n", 100.0f},
    };
    // The value is held between 0 and 100 metres ("-3" gives 0, "150" and "1e999" give 100). A
    // line of 12 or more characters is ignored and gives 0.
    for (const auto& [line, metres] : cases)
        EXPECT_EQ(SimpleAltimeterMetres(line), metres) << line;
}

TEST(PingRows, AltitudeReadingIsANumberAlone)
{
    const std::pair<const char*, bool> cases[] = {
        {"12.5\r\n", true},   {" -2\r\n", true},  {"150", true},      {"3 m\r\n", true},
        {"7.25M\n", true},     {".5\r\n", true},   {"\r\n", false},    {"-\r\n", false},
        {"7\x93q\r\n", false}, {"12.5.3\r\n", false}, {"3 mm\r\n", false}, {"x1\r\n", false},
        {"1 2\r\n", false},
    };
    // A single number may be followed by one 'm' or 'M', with or without a space. Any of these
    // fail: a second number, a second point, "mm", a leading letter, a lone sign, a non-ASCII byte
    // or a bare line end.
    for (const auto& [line, reading] : cases)
        EXPECT_EQ(IsAltitudeReading(line), reading) << line;
}

TEST(PingRows, SampleLine)
{
    const std::pair<std::string, int32_t> cases[] = {
        {"512\r\n", 512},
        {"-7\r\n", -7},
        {"##DataStart\r\n", 0},
        {"abc\r\n", 0},
        {"", 0},
        {"77" + std::string(75, ' ') + "\r\n", 77},  // 79 characters: read
        {"77" + std::string(76, ' ') + "\r\n", 0},   // 80 characters: stores 0
    };
    // Only lines shorter than 80 characters are read: 79 gives 77 and 80 gives 0. A line that does
    // not start with a number, such as "##DataStart", gives 0.
    for (const auto& [line, value] : cases)
        EXPECT_EQ(SampleValue(line), value) << line.size();
}

TEST(PingRows, SamplesFillOneOrTwoSlotsAndNeverLeaveTheRow)
{
    // One slot more than a row: the guard must never be written.
    std::vector<int32_t> row(kPingHistorySlots + 1, -1);
    // StoreSample returns the next free slot. At range 45000 it writes one slot (0 to 1). At 45001
    // it writes the value twice and moves from 1 to 3.
    EXPECT_EQ(StoreSample(row.data(), 0, 5, 45000), 1);
    EXPECT_EQ(row[0], 5);
    EXPECT_EQ(row[1], -1);
    EXPECT_EQ(StoreSample(row.data(), 1, 6, 45001), 3);
    EXPECT_EQ(row[1], 6);
    EXPECT_EQ(row[2], 6);

    // At the last slot a doubled write is cut to one slot and the return stops at
    // kPingHistorySlots. From kPingHistorySlots nothing is written, so the guard slot keeps -1.
    EXPECT_EQ(StoreSample(row.data(), kPingHistorySlots - 1, 8, 50000), kPingHistorySlots);
    EXPECT_EQ(row[kPingHistorySlots - 1], 8);
    EXPECT_EQ(StoreSample(row.data(), kPingHistorySlots, 9, 10000), kPingHistorySlots);
    EXPECT_EQ(row[kPingHistorySlots], -1);
}

TEST(PingRows, GeneratorAltitudeRowsAndCounters)
{
    // Mode 0 returns the given altitude. Mode 1 gives the count modulo 1000 (1234 gives 234). Mode
    // 2 gives twice the count modulo 1000 (600 gives 200), and 2000000000 still gives 0.
    EXPECT_EQ(GeneratedAltitude(0, 1234, 55.5f), 55.5f);
    EXPECT_EQ(GeneratedAltitude(1, 1234, 55.5f), 234.0f);
    EXPECT_EQ(GeneratedAltitude(2, 1234, 55.5f), 468.0f);
    EXPECT_EQ(GeneratedAltitude(2, 600, 55.5f), 200.0f);
    EXPECT_EQ(GeneratedAltitude(2, 2000000000, 0.0f), 0.0f);

    EXPECT_EQ(PingRow(1234), 234);
    // PingRow keeps the row in the range 0 to 999, so -1 maps to 999. NextPingCount wraps from the
    // int32 maximum to its minimum.
    EXPECT_EQ(PingRow(-1), 999);
    EXPECT_EQ(NextPingCount(std::numeric_limits<int32_t>::max()),
              std::numeric_limits<int32_t>::min());
}

TEST(RedrawClock, NeedsTwoWholeSeconds)
{
    const struct {
        int64_t clock, now;
        bool due;
        int64_t after;
    } cases[] = {{0, 100, true, 100}, {100, 100, false, 100}, {100, 101, false, 100},
                 {100, 102, true, 102}};
    // A redraw is due once now is at least two seconds past the clock, and a due call stores now
    // in the clock. A gap of one second leaves the clock at 100.
    for (const auto& c : cases) {
        int64_t clock = c.clock;
        EXPECT_EQ(RedrawDue(c.now, clock), c.due) << c.clock << " " << c.now;
        EXPECT_EQ(clock, c.after);
    }
}
