// The pure rules under the exporter: the ping stream's line routing and
// marker steps (shared with the live processor), GPS fixes and checksums,
// and the record's time stamps.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "export/NmeaFix.h"
#include "intake/RecordTime.h"
#include "intake/PingStream.h"
#include "logging/NmeaChecksum.h"

namespace {

// Each row gives a line, the output mode and whether a DBT was already seen. Mode 3 makes a ping
// from DBT, but from DPT only while no DBT has been seen. Mode 1 makes a ping from a bare number
// but sends '#' and '$' lines to the echosounder path. Modes 0 and 5 send even a bare number
// there.
TEST(PingStreamRules, RouteByOutputMode)
{
    struct Row {
        const char* line;
        int mode;
        int dbtSeen;
        LineRoute route;
    } rows[] = {
        {"$SDDBT,1,f,0.3,M,0,F*00\r\n", 3, 1, LineRoute::NmeaAltimeterPing},
        {"$SDDPT,2.5,0*00\r\n", 3, 0, LineRoute::NmeaAltimeterPing},
        {"$SDDPT,2.5,0*00\r\n", 3, 1, LineRoute::None},  // DBT seen: DPT makes no ping
        {"$SDMTW,9,C\r\n", 3, 0, LineRoute::None},
        {"12.5\r\n", 1, 0, LineRoute::SimpleAltimeterPing},
        {"#Range,m 5\r\n", 1, 0, LineRoute::Echosounder},
        {"$GPGGA,...\r\n", 1, 0, LineRoute::Echosounder},
        {"12.5\r\n", 0, 0, LineRoute::Echosounder},
        {"12.5\r\n", 5, 0, LineRoute::Echosounder},
    };
    for (const Row& r : rows)
        EXPECT_EQ(RouteLine(r.line, r.mode, r.dbtSeen), r.route) << r.line << " mode " << r.mode;
}

TEST(PingStreamRules, MarkerStepsThroughOnePing)
{
    EchoStreamState s;
    struct Step {
        const char* line;
        PingPhase pingState;
        HeaderPhase headerState;
        bool stores;
        bool ended;
    } steps[] = {
        {"##DataStart\r\n", PingPhase::Idle, HeaderPhase::None, false, false},  // no header yet: nothing starts
        {"#DeviceID 7\r\n", PingPhase::Idle, HeaderPhase::Device, false, false},
        {"#Range,m 10\r\n", PingPhase::Header, HeaderPhase::Device, false, false},
        {"##DataStart\r\n", PingPhase::Samples, HeaderPhase::DataStart, true, false},
        {"100\r\n", PingPhase::Samples, HeaderPhase::DataStart, true, false},
        {"##DataStart\r\n", PingPhase::Samples, HeaderPhase::DataStart, true, false},  // inside the samples: a sample
        {"##DataEnd\r\n", PingPhase::Complete, HeaderPhase::DataStart, false, true},
    };
    // The loop counts samples in place of the live processor. It resets the counter when a row
    // starts and sets samplesInRow on every storing step, including the step that opens the row.
    // The three storing steps therefore leave lastPingSamples at 3 when ##DataEnd arrives.
    int filled = 0;
    for (const Step& st : steps) {
        const EchoMarkers m = StepEchoStream(st.line, s);
        if (m.rowStarted)
            filled = 0;
        if (StoresSample(s))
            s.samplesInRow = ++filled;
        EXPECT_EQ(s.pingState, st.pingState) << st.line;
        EXPECT_EQ(s.headerState, st.headerState) << st.line;
        EXPECT_EQ(StoresSample(s), st.stores) << st.line;
        EXPECT_EQ(m.pingEnded, st.ended) << st.line;
    }
    EXPECT_EQ(s.lastPingSamples, 3);

    // "#Range" during the samples ends them without a ping.
    EchoStreamState t;
    // In a fresh state, the second #Range arrives inside the samples and drops back to the Header
    // phase, so the following ##DataEnd reports no ping.
    StepEchoStream("#Range,m 10\r\n", t);
    StepEchoStream("##DataStart\r\n", t);
    StepEchoStream("#Range,m 10\r\n", t);
    EXPECT_EQ(t.pingState, PingPhase::Header);
    EXPECT_FALSE(StepEchoStream("##DataEnd\r\n", t).pingEnded);
}

// Appends the computed checksum, so the sentences below always carry one that matches their body.
std::string WithChecksum(std::string body)
{
    AppendNmeaChecksum(body);
    return body;
}

TEST(GpsFixRules, DecodeAndCheck)
{
    const std::string gga = WithChecksum("$GPGGA,123519.25,4807.038,N,01131.000,W,1,08,0.9,545.4,M,46.9,M,,");
    EXPECT_EQ(CheckNmeaSentence(gga), NmeaCheck::Good);
    EXPECT_EQ(CheckNmeaSentence("junk " + gga), NmeaCheck::Good);
    std::string bad = gga;
    // Index 10 is a digit of the time field; changing it alters the body, so the appended checksum
    // no longer matches.
    bad[10] = '9';
    EXPECT_EQ(CheckNmeaSentence(bad), NmeaCheck::Bad);
    // A non-hex or empty checksum after '*' is Bad, while a sentence with no '*' at all is
    // Missing.
    EXPECT_EQ(CheckNmeaSentence("$GPGGA,1,2*G1\r\n"), NmeaCheck::Bad);
    EXPECT_EQ(CheckNmeaSentence("$GPGGA,1,2*\r\n"), NmeaCheck::Bad);
    EXPECT_EQ(CheckNmeaSentence("$GPGGA,1,2\r\n"), NmeaCheck::Missing);

    const auto fix = DecodeGpsFix(gga);
    ASSERT_TRUE(fix);
    // Positions are degrees and minutes: 4807.038 N is 48 + 7.038/60 = 48.1173, and 01131.000 W is
    // -(11 + 31/60). The time 123519.25 is 12 h 35 min 19.25 s.
    EXPECT_NEAR(fix->latitude, 48.1173, 1e-9);
    EXPECT_NEAR(fix->longitude, -11.516666666666667, 1e-9);
    EXPECT_NEAR(fix->utcSeconds, 12 * 3600 + 35 * 60 + 19.25, 1e-9);

    // 0000.600 S is -(0.6/60) = -0.01, and 17959.400 E is 179 + 59.4/60 = 179.99. The ddmmyy date
    // 311299 gives 2099-12-31.
    const auto rmc = DecodeGpsFix("$GNRMC,000001,A,0000.600,S,17959.400,E,0,0,311299,,,A*00\r\n");
    ASSERT_TRUE(rmc);
    EXPECT_NEAR(rmc->latitude, -0.01, 1e-12);
    EXPECT_NEAR(rmc->longitude, 179.99, 1e-12);
    EXPECT_EQ(rmc->dateYear, 2099);
    EXPECT_EQ(rmc->dateMonth, 12);
    EXPECT_EQ(rmc->dateDay, 31);

    // Not fixes: no quality, void status, empty or impossible positions,
    // other sentences.
    for (const char* line : {
             "$GPGGA,123519,4807.038,N,01131.000,E,0,08,0.9,545.4,M,46.9,M,,*47\r\n",
             "$GPGGA,123519,4807.038,N,01131.000,E,,08*47\r\n",
             "$GPRMC,123519,V,4807.038,N,01131.000,E,0,0,230394,,,N*00\r\n",
             "$GPGGA,123519,,N,,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n",
             "$GPGGA,123519,4867.038,N,01131.000,E,1,08*47\r\n",
             "$GPGGA,123519,9100.000,N,01131.000,E,1,08*47\r\n",
             "$GPGGA,123519,4807.038,X,01131.000,E,1,08*47\r\n",
             "$GPGGA,123519,4807.0x8,N,01131.000,E,1,08*47\r\n",
             "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48\r\n",
             "$GPGGA\r\n",
             "no sentence\r\n",
         })
        EXPECT_FALSE(DecodeGpsFix(line)) << line;
}

TEST(GpsFixRules, RmcDateOnlyFromSixDigits)
{
    struct DateCase {
        const char* field;
        int year, month, day;
    };
    // A date counts only as six digits forming a real day and month. Otherwise the fix still
    // decodes, with year, month and day left at 0. Number-like text such as 1e+300 is refused like
    // any other non-digit field.
    for (const DateCase& d : std::initializer_list<DateCase>{
             {"311299", 2099, 12, 31},
             {"010100", 2000, 1, 1},
             {"1e+300", 0, 0, 0},
             {"-1e+99", 0, 0, 0},
             {"9.9e99", 0, 0, 0},
             {"320124", 0, 0, 0},
             {"011324", 0, 0, 0},
             {"01012", 0, 0, 0},
             {"", 0, 0, 0},
         }) {
        // The line has no checksum and zero coordinates and still decodes, so only the date field
        // differs between rows.
        const auto fix = DecodeGpsFix(std::string("$GPRMC,,A,0,N,0,E,,,") + d.field);
        ASSERT_TRUE(fix) << d.field;
        EXPECT_EQ(fix->dateYear, d.year) << d.field;
        EXPECT_EQ(fix->dateMonth, d.month) << d.field;
        EXPECT_EQ(fix->dateDay, d.day) << d.field;
    }
}

TEST(GpsFixRules, ZdaStamps)
{
    // The fields are time, day, month, year, zone hours and zone minutes: 05 and 30 give 5*60 + 30
    // = 330, and both negative give -330.
    const auto zda = DecodeZda("$GPZDA,201530.07,04,07,2025,05,30*00\r\n");
    ASSERT_TRUE(zda);
    EXPECT_EQ(IsoText(zda->utc, true), "2025-07-04T20:15:30.07Z");
    EXPECT_EQ(zda->zoneMinutes, 330);
    EXPECT_EQ(DecodeZda("$GPZDA,201530.07,04,07,2025,-05,-30")->zoneMinutes, -330);
    for (const char* bad : {"$GPZDA,201530,04,07,2025,05", "$GPZDA,,04,07,2025,00,00",
                            "$GPZDA,201530,32,07,2025,00,00", "$GPZDA,201530,04,13,2025,00,00",
                            "$GPZDA,251530,04,07,2025,00,00", "$GPGGA,201530,04,07,2025,00,00"})
        EXPECT_FALSE(DecodeZda(bad)) << bad;
}

TEST(RecordTimeRules, StampsToIsoText)
{
    // A stamp is yyyymmdd then hh:mm:ss.hh after a tag word, which may be as short as "#T". The
    // flag of IsoText adds only the trailing Z.
    const auto local = ParseRecordTime("#TimeLocal  20261211 10:06:37.68\r\n");
    ASSERT_TRUE(local);
    EXPECT_EQ(IsoText(*local, false), "2026-12-11T10:06:37.68");
    const auto utc = ParseRecordTime("#TimeUTC    20000101 00:00:00.00\r\n");
    ASSERT_TRUE(utc);
    EXPECT_EQ(IsoText(*utc, true), "2000-01-01T00:00:00.00Z");
    EXPECT_NEAR(SecondsOfDay(*local), 10 * 3600 + 6 * 60 + 37.68, 1e-9);

    for (const char* bad : {"#TimeLocal", "#TimeLocal  2026121 10:06:37.68", "#TimeLocal  20261311 10:06:37.68",
                            "#TimeLocal  20261211 25:06:37.68", "#TimeLocal  20261211 10-06-37.68",
                            "#TimeLocal  20261211 10:06:37"})
        EXPECT_FALSE(ParseRecordTime(bad)) << bad;

    const RecordTime newYear = *ParseRecordTime("#TimeUTC    20231231 23:30:00.50");
    // Shifting carries into day, month and year. One hour after 2023-12-31 23:30:00.50 is
    // 2024-01-01 00:30:00.50, and 900 s before 2024-03-01 00:10 is Feb 29 because 2024 is a leap
    // year.
    EXPECT_EQ(IsoText(Shifted(newYear, 3600), true), "2024-01-01T00:30:00.50Z");
    EXPECT_EQ(IsoText(Shifted(*ParseRecordTime("#T 20240301 00:10:00.00"), -900), false),
              "2024-02-29T23:55:00.00");

    // From 86399 to 1 is 2 s forward, not 86398 s back; the reverse order gives -2.
    EXPECT_DOUBLE_EQ(SecondsBetween(86399.0, 1.0), 2.0);   // across midnight
    EXPECT_DOUBLE_EQ(SecondsBetween(1.0, 86399.0), -2.0);
    EXPECT_DOUBLE_EQ(SecondsBetween(100.0, 160.5), 60.5);
}

}  // namespace

#include "playback/PlaybackSpeed.h"

namespace {

TEST(PlaybackSpeedRules, DelaysAndRedraws)
{
    struct Row {
        int32_t speed;
        int32_t delay50;
    } rows[] = {{1, 50}, {2, 25}, {5, 10}, {20, 2}, {0, 0}, {7, 50}, {-3, 50}};
    // The base delay of 50 is divided by the speed: 50/2 = 25, 50/5 = 10, 50/20 = 2. Speed 0 means
    // no wait, and speeds 7 and -3 get the full 50, as speed 1 does.
    for (const Row& r : rows)
        EXPECT_EQ(PacedDelay(50, r.speed), r.delay50) << r.speed;

    int64_t last = 0;
    // Normal pace: every fifth ping, whatever the time.
    EXPECT_TRUE(PlaybackRedrawDue(1, 10, 5, last));
    EXPECT_FALSE(PlaybackRedrawDue(1, 11, 5000, last));
    EXPECT_EQ(last, 0);
    // Faster: at most every 100 ms.
    EXPECT_TRUE(PlaybackRedrawDue(0, 11, 1000, last));
    EXPECT_EQ(last, 1000);
    EXPECT_FALSE(PlaybackRedrawDue(0, 15, 1099, last));
    EXPECT_TRUE(PlaybackRedrawDue(20, 16, 1100, last));
    EXPECT_STREQ(PlaybackSpeedName(0), "As fast as possible");
    EXPECT_STREQ(PlaybackSpeedName(kRealTimePace), "Real time");
}

TEST(PlaybackSpeedRules, RealTimeWaitsTheRecordingsOwnIntervals)
{
    const struct {
        double previous, now;
        int32_t wait;
    } cases[] = {
        {100.0, 100.2, 200},      // the recorded interval
        {86399.9, 0.1, 200},      // across midnight
        {100.0, 100.0, 0},        // two pings in one stamp
        {100.0, 99.0, 50},        // backwards: the normal pace
        {-1.0, 100.0, 50},        // no stamp before
        {100.0, -1.0, 50},        // no stamp now
        {100.0, 400.0, 10000},    // a long pause is cut to 10 s
    };
    // The wait is the stamp difference in ms, wrapping across midnight. A backward step or a
    // negative (absent) stamp gives the base delay, and anything over 10 s is cut to 10000.
    for (const auto& c : cases)
        EXPECT_EQ(RealTimeDelay(c.previous, c.now, 50), c.wait) << c.previous << " -> " << c.now;
    // Redrawn as at the normal pace.
    int64_t last = 0;
    EXPECT_TRUE(PlaybackRedrawDue(kRealTimePace, 10, 5, last));
    EXPECT_FALSE(PlaybackRedrawDue(kRealTimePace, 11, 5000, last));
}

}  // namespace
