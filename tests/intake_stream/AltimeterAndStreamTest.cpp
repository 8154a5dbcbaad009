// The two altimeter kinds, the generator, and one stream that mixes all
// three kinds of output.

#include "ProcessorFixture.h"

namespace {

const std::vector<int32_t> kNmeaMarker = {64, 511, 1000, 1023, 1023, 1000, 1000,
                                          511, 511, 255, 255, 127, 127, 64};
const std::vector<int32_t> kSimpleMarker = {256, 512, 960, 960, 960, 512};

int32_t NonZeroSlots(const int32_t* row)
{
    return static_cast<int32_t>(std::count_if(row, row + kPingHistorySlots,
                                              [](int32_t v) { return v != 0; }));
}

}  // namespace

TEST_F(ProcessorTest, NmeaAltimeterPingsFromDepthSentencesOnly)
{
    intake.Params().Range_mm = 20000;
    intake.Params().NSamples = 1000;
    const int32_t ping = intake.LastPing();
    FillRow(ping, 9);
    Feed("$SDDBT,16.4,f,5.0,M,2.7,F*3A\r\n");  // 5000 / 20000 x 1000 = 250
    EXPECT_EQ(intake.Params().OutputMode, 3);
    EXPECT_EQ(intake.LastPing(), ping + 1);
    EXPECT_EQ(intake.Params().Ping, 1);
    EXPECT_EQ(Slots(ping, 248, 14), kNmeaMarker);
    EXPECT_EQ(NonZeroSlots(Row(ping)), 14);

    // After a DBT, neither DPT nor MTW nor XDR sentences make pings.
    FeedAll({"$SDDPT,7.0,0.0*3A", "$YXMTW,9.5,C*3A", "$YXXDR,A,1.0,D,PTCH,A,2.0,D,ROLL*3A",
             "#Range,m 20"});
    EXPECT_EQ(intake.LastPing(), ping + 1);
    EXPECT_EQ(intake.Params().Altitude_mm, 5000.0f);
    EXPECT_EQ(intake.Params().Temperature, 9.5f);

    // Before any DBT a DPT sentence is a ping.
    intake.DbtSeen() = 0;
    Feed("$SDDPT,2.5,0.0*3A\r\n");
    EXPECT_EQ(intake.LastPing(), ping + 2);
    EXPECT_EQ(Slots(ping + 1, 123, 14), kNmeaMarker);
}

TEST_F(ProcessorTest, AltimeterRangeIsSanitisedBeforeTheSlot)
{
    const struct {
        int32_t range, expectedRange, slot;
    } cases[] = {{0, 10000, 498}, {120000, 10000, 498}, {119999, 119999, 80}, {-1, 10000, 498}};
    for (const auto& c : cases) {
        intake.Params().Range_mm = c.range;
        intake.Params().NSamples = 1000;
        const int32_t ping = intake.LastPing();
        Feed("$SDDBT,16.4,f,5.0,M,2.7,F*3A\r\n");
        EXPECT_EQ(intake.Params().Range_mm, c.expectedRange) << c.range;
        // 5000 / 119999 x 1000 = 41.7, truncated, doubled above 45000 mm: 82, minus 2.
        EXPECT_EQ(Slots(ping, c.slot, 14), kNmeaMarker) << c.range;
    }
}

TEST_F(ProcessorTest, SimpleAltimeterLines)
{
    const struct {
        const char* line;
        float altitude;
        int32_t slot;
    } cases[] = {
        {"12.5\r\n", 12500.0f, 623},   // 12500 / 20000 x 1000 - 2
        {"-3\r\n", 0.0f, 0},
        {"150\r\n", 100000.0f, 4998},  // 100 m
        {"12345678901\r\n", 0.0f, 0},  // too long
    };
    for (const auto& c : cases) {
        intake.Params().OutputMode = 1;
        intake.Params().Range_mm = 20000;
        intake.Params().NSamples = 1000;
        const int32_t ping = intake.LastPing();
        FillRow(ping, 9);
        Feed(c.line);
        EXPECT_EQ(intake.LastPing(), ping + 1) << c.line;
        EXPECT_EQ(intake.Params().Altitude_mm, c.altitude) << c.line;
        EXPECT_EQ(Slots(ping, c.slot, 6), kSimpleMarker) << c.line;
        EXPECT_EQ(NonZeroSlots(Row(ping)), 6) << c.line;
    }
    // Lines with "#" or "$" go to the echosounder stream: no ping.
    const int32_t ping = intake.LastPing();
    FeedAll({"#Range,m 20", "$GPGGA,1"});
    EXPECT_EQ(intake.LastPing(), ping);
}

// Live, each simple altimeter line lets the backlog guard keep only the
// newest bytes; a played file is never trimmed.
TEST_F(ProcessorTest, SimpleAltimeterTrimsTheBacklogOnlyWhileLive)
{
    intake.Params().OutputMode = 1;
    FeedAll({"12.5", "13"});
    EXPECT_EQ(events.Count("trim"), 2u);
    events.live = false;
    events.playedWaitMs = 0;
    Feed("12.5\r\n");
    EXPECT_EQ(events.Count("trim"), 2u);
}

TEST_F(ProcessorTest, GeneratorReplacesAltitudesAndPings)
{
    // Altimeter pings: the altitude comes from the ping counter.
    intake.Params().OutputMode = 1;
    generator.SetMode(1);
    intake.SetLastPing(1234);
    Feed("50\r\n");
    EXPECT_EQ(intake.Params().Altitude_mm, 234.0f);
    generator.SetMode(2);
    Feed("50\r\n");
    EXPECT_EQ(intake.Params().Altitude_mm, 470.0f);  // 2 x 1235 mod 1000

    // Echosounder ping in mode 2: the synthetic ping and its detection.
    intake.Params().OutputMode = 2;
    intake.SetLastPing(929);  // echo train at slot 129 + 69
    FeedAll({"#Threshold,% 50", "#Range,m 10", "##DataStart"});
    for (int i = 0; i < 999; ++i)
        Feed("0\r\n");
    Feed("##DataEnd\r\n");
    EXPECT_EQ(intake.LastPingSamples(), 1000);
    EXPECT_EQ(Slots(929, 198, 3), (std::vector<int32_t>{998, 1023, 940}));
    EXPECT_EQ(generator.AltLoc_mm(), 1980.0f);
    EXPECT_EQ(generator.MaxAmplitude(), 99);
    EXPECT_EQ(intake.Params().Altitude_mm, 1980.0f);
    EXPECT_EQ(intake.Params().EchoMaxAmplitude, 99);

    // Mode 1 on ping 5: the marker near slot 120 over the received samples.
    generator.SetMode(1);
    intake.SetLastPing(5);
    FeedAll({"#Range,m 10", "##DataStart", "1", "##DataEnd"});
    EXPECT_EQ(Slots(5, 118, 3), (std::vector<int32_t>{800, 901, 962}));
    EXPECT_EQ(Row(5)[1], 1);
}

TEST_F(ProcessorTest, StreamWithAllThreeKindsOfOutput)
{
    const int32_t start = intake.LastPing();
    for (int k = 0; k < 5; ++k)
        FillRow(start + k, 9);
    intake.SetBytesIn(4096);

    // Two echosounder pings, the second above 45000 mm.
    FeedAll({"#DeviceID 17", "#Ping 1", "#Range,m 10", "#NSamples 5", "#Temperature 11.5",
             "#TVG_Mode 1", "#OutputMode 2", "#TimeLocal 2024.05.06 10:11:12", "##DataStart",
             "10", "20", "30", "40", "50", "##DataEnd"});
    FeedAll({"#DeviceID 17", "#Ping 2", "#Range,m 50", "#NSamples 2", "##DataStart", "7", "8",
             "##DataEnd"});
    // The instrument switches to NMEA sentences, then to plain altitudes.
    FeedAll({"#Range,m 20", "#NSamples 1000", "$SDDBT,16.4,f,5.0,M,2.7,F*3A", "$YXMTW,9.5,C*3A",
             "$SDDPT,7.0,0.0*3A", "#OutputMode 1", "12.5", "-3"});

    EXPECT_EQ(intake.LastPing(), start + 5);
    EXPECT_EQ(Slots(start, 0, 7), (std::vector<int32_t>{0, 10, 20, 30, 40, 50, 0}));
    EXPECT_EQ(Slots(start + 1, 0, 7), (std::vector<int32_t>{0, 0, 7, 7, 8, 8, 0}));
    EXPECT_EQ(Slots(start + 2, 248, 14), kNmeaMarker);
    EXPECT_EQ(NonZeroSlots(Row(start + 2)), 14);
    EXPECT_EQ(Slots(start + 3, 623, 6), kSimpleMarker);
    EXPECT_EQ(Slots(start + 4, 0, 6), kSimpleMarker);
    EXPECT_EQ(NonZeroSlots(Row(start + 4)), 6);

    const DeviceParamsRecord& p = intake.Params();
    EXPECT_EQ(p.Ping, 5);  // header 2, then one NMEA and two simple pings
    EXPECT_EQ(p.DeviceID, 17);
    EXPECT_EQ(p.Range_mm, 20000);
    EXPECT_EQ(p.NSamples, 1000);
    EXPECT_EQ(p.OutputMode, 1);
    EXPECT_EQ(p.Altitude_mm, 0.0f);
    EXPECT_EQ(p.Temperature, 9.5f);
    EXPECT_EQ(p.TVG_Mode, 1);
    EXPECT_STREQ(p.TimeLocal, "#TimeLocal 2024.05.06 10:11:12\r\n");
    EXPECT_EQ(intake.DbtSeen(), 1);
    EXPECT_EQ(intake.LastPingSamples(), 6);
    EXPECT_EQ(events.Count("completed"), 5u);
    EXPECT_EQ(events.Count("sensors"), 5u);
}

TEST_F(ProcessorTest, GpsSentencesAreShownAndMakeNoPing)
{
    const int32_t ping = intake.LastPing();
    Feed("$GPGGA,123519,4807.038,N\r\n");
    EXPECT_EQ(intake.LastPing(), ping);
    EXPECT_EQ(events.log, (std::vector<std::string>{"gps: $GPGGA,123519,4807.038,N\r\n"}));
}
