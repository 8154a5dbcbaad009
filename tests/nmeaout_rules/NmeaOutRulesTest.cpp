// The NMEA output's pure rules: the sentences of a ping with their
// checksums, the talker id, forwarded GPS lines, the UDP target text, the
// settings clean-up and the bounded per-client queue.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "nmeaout/NmeaOutSettings.h"
#include "nmeaout/NmeaSentences.h"
#include "nmeaout/SentenceQueue.h"

namespace {

// The sentence with its checksum, computed here on its own: the XOR of
// every character between "$" and "*", two upper-case hex digits, CR LF.
std::string WithChecksum(const std::string& body)
{
    // Computes the checksum here rather than through the program's own code, so an error shared by
    // both could not make them agree; for the body "AB" it gives 0x41 ^ 0x42 = 0x03 and
    // "$AB*03\r\n".
    unsigned x = 0;
    for (char c : body)
        x ^= static_cast<unsigned char>(c);
    char tail[8];
    // "%02X" writes two upper-case hex digits with a leading zero, so the tail is "*", two digits,
    // CR and LF plus the terminator: six bytes of the eight.
    std::snprintf(tail, sizeof tail, "*%02X\r\n", x);
    return "$" + body + tail;
}

// The altitude and offset are in millimetres while the sentences carry metres, so 12300 mm appears
// as 12.30 M and an offset of 500 mm as 0.50 in DPT. Fields not set here keep what the record's
// default construction gives them.
DeviceParamsRecord Params(float altitudeMm, float temperature, float pitch, float roll,
                          int32_t offsetMm = 0, float vertical = 0.0f)
{
    DeviceParamsRecord p;
    p.Altitude_mm = altitudeMm;
    p.Temperature = temperature;
    p.Pitch_deg = pitch;
    p.Roll_deg = roll;
    p.VertRotationPos_deg = vertical;
    p.Offset_mm = offsetMm;
    return p;
}

}  // namespace

TEST(NmeaSentences, EachSentenceHasItsFieldsAndAValidChecksum)
{
    const struct {
        std::string built;
        std::string expected;
    } cases[] = {
        {DbtSentence("SD", 12.3), WithChecksum("SDDBT,40.4,f,12.30,M,6.7,F")},
        {DbtSentence("SD", 0.05), WithChecksum("SDDBT,0.2,f,0.05,M,0.0,F")},
        {DbtSentence("II", 250.0), WithChecksum("IIDBT,820.2,f,250.00,M,136.7,F")},
        {DptSentence("SD", 12.3, 0.5), WithChecksum("SDDPT,12.30,0.50")},
        {DptSentence("SD", 3.0, -1.25), WithChecksum("SDDPT,3.00,-1.25")},
        {MtwSentence("SD", 14.3), WithChecksum("SDMTW,14.3,C")},
        {MtwSentence("SD", -1.7), WithChecksum("SDMTW,-1.7,C")},
        {XdrAttitudeSentence("SD", 1.5, -2.0), WithChecksum("SDXDR,A,1.5,D,PTCH,A,-2.0,D,ROLL")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.built, c.expected);
}

// A ping whose altitude the instrument reported at its dead zone or beyond
// its range, with a temperature that would otherwise be sent.
DeviceParamsRecord WithBottomLimits(float altitude_mm, int32_t deadzone_mm, int32_t range_mm)
{
    // The offset and a temperature that would otherwise be sent are set, so that an empty result
    // can only come from the dead zone or the range.
    DeviceParamsRecord p = Params(altitude_mm, 14.3f, 0.0f, 0.0f, 500);
    p.Deadzone_mm = deadzone_mm;
    p.Range_mm = range_mm;
    return p;
}

// Each expected list is complete and ordered DBT, DPT, MTW, XDR; a temperature of exactly 0 counts
// as not reported, and so do angles that are all 0.
TEST(NmeaSentences, APingGivesDepthAndWhatElseWasReported)
{
    const std::string dbt = WithChecksum("SDDBT,40.4,f,12.30,M,6.7,F");
    const std::string dpt = WithChecksum("SDDPT,12.30,0.50");
    const std::string mtw = WithChecksum("SDMTW,14.3,C");
    const std::string xdr = WithChecksum("SDXDR,A,1.5,D,PTCH,A,-2.0,D,ROLL");
    const std::string xdrRollOnly = WithChecksum("SDXDR,A,0.0,D,PTCH,A,-2.0,D,ROLL");
    const std::string xdrVertical = WithChecksum("SDXDR,A,0.0,D,PTCH,A,0.0,D,ROLL");
    // NaN and infinity must give no sentences, just as a zero or negative altitude does, so that
    // no plotter ever receives a depth it cannot use.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        DeviceParamsRecord params;
        std::vector<std::string> expected;
    } cases[] = {
        {"everything", Params(12300.0f, 14.3f, 1.5f, -2.0f, 500), {dbt, dpt, mtw, xdr}},
        {"no temperature", Params(12300.0f, 0.0f, 1.5f, -2.0f, 500), {dbt, dpt, xdr}},
        {"no attitude", Params(12300.0f, 14.3f, 0.0f, 0.0f, 500), {dbt, dpt, mtw}},
        {"roll only", Params(12300.0f, 0.0f, 0.0f, -2.0f, 500), {dbt, dpt, xdrRollOnly}},
        // Attitude is present when any angle is not 0, even when they sum to 0.
        {"vertical only", Params(12300.0f, 0.0f, 0.0f, 0.0f, 500, 90.0f), {dbt, dpt, xdrVertical}},
        {"cancelling", Params(12300.0f, 0.0f, -1.0f, 1.0f, 500),
         {dbt, dpt, WithChecksum("SDXDR,A,-1.0,D,PTCH,A,1.0,D,ROLL")}},
        {"depth only", Params(12300.0f, 0.0f, 0.0f, 0.0f, 500), {dbt, dpt}},
        // No bottom: nothing at all, never a depth of 0.
        {"zero depth", Params(0.0f, 14.3f, 1.5f, -2.0f, 500), {}},
        {"negative depth", Params(-5.0f, 14.3f, 1.5f, -2.0f, 500), {}},
        {"not a number", Params(nan, 14.3f, 1.5f, -2.0f, 500), {}},
        {"infinite", Params(std::numeric_limits<float>::infinity(), 14.3f, 0, 0, 500), {}},
        {"at the dead zone: nothing found", WithBottomLimits(300.0f, 300, 10000), {}},
        {"beyond the range", WithBottomLimits(10500.0f, 300, 10000), {}},
    };
    // In the last two cases the altitude equals the dead zone (300 mm) or exceeds the range (10500
    // > 10000 mm); both count as no bottom found.
    for (const auto& c : cases)
        EXPECT_EQ(PingSentences(c.params, "SD"), c.expected) << c.name;

    // The talker only changes the first two letters of each sentence: the fields stay exactly
    // those of the "SD" case.
    const std::vector<std::string> talked = PingSentences(Params(12300.0f, 0, 0, 0, 500), "II");
    ASSERT_EQ(talked.size(), 2u);
    EXPECT_EQ(talked[0], WithChecksum("IIDBT,40.4,f,12.30,M,6.7,F"));
    EXPECT_EQ(talked[1], WithChecksum("IIDPT,12.30,0.50"));
}

// Surrounding spaces are trimmed and letters upper-cased; anything that is not then exactly two
// ASCII letters gives an empty string. This includes a digit, "$", an inner space and bytes above
// 0x7F.
TEST(NmeaSentences, TalkerIdIsTwoLettersInUpperCase)
{
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"SD", "SD"}, {"ii", "II"}, {" Gp ", "GP"}, {"", ""},     {"S", ""},
        {"SDX", ""},  {"S1", ""},   {"$S", ""},     {"S D", ""}, {"\xC4\xC4", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalisedTalker(c.text), c.expected) << c.text;
}

// Any line end, whether CR LF, bare LF or none, leaves as CR LF, and "!" sentences pass as well. A
// line not starting with "$" or "!", a bare "$", or one holding a control byte or a byte above
// 0x7F gives an empty string.
TEST(NmeaSentences, GpsLinesAreForwardedAsReceivedWithCrLf)
{
    const char* gga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";
    const char* rmc = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A";
    const struct {
        std::string line;
        std::string expected;
    } cases[] = {
        {std::string(gga) + "\r\n", std::string(gga) + "\r\n"},
        {std::string(rmc) + "\n", std::string(rmc) + "\r\n"},
        {"!AIVDM,1,1,,A,15M67F*34\r\n", "!AIVDM,1,1,,A,15M67F*34\r\n"},
        {"$GPGSV,3,1,11,03,03,111,00*4A", "$GPGSV,3,1,11,03,03,111,00*4A\r\n"},
        {"garbage $GPGGA\r\n", ""},
        {"\r\n", ""},
        {"$\r\n", ""},
        {"$GPGGA,\x01,2\r\n", ""},
        {"$GPGGA,\xB0,2\r\n", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ForwardableSentence(c.line), c.expected) << c.line;
}

// What the GPS receiver sends that no plotter may take as a position.
TEST(NmeaSentences, OnlyWholeValidSentencesAreForwarded)
{
    using F = GpsForwardFault;
    // The lower-case line keeps the checksum of its upper-case form, so it fails on the checksum.
    // A checksum must be exactly two hex digits at the end. Out of range are latitude 99 degrees,
    // longitude 181 degrees, day 32, hour 25 and hemisphere "X". A sentence with no fix yet is
    // still whole and valid.
    const struct {
        const char* line;
        F fault;
    } cases[] = {
        {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n", F::None},
        {"$GPGGA,,,,,,0,00,,,M,,M,,*66", F::None},  // no fix yet: true, and forwarded
        {"$GPGLL,4916.45,N,12311.12,W,225444,A*31", F::None},
        {"$gpgga,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47", F::BadChecksum},
        {"$GPGSV,no checksum", F::BadChecksum},
        {"$GPGSV,3,1,11,03,03,111,00*4B", F::BadChecksum},
        {"$GPGSV,3,1,11,03,03,111,00*4", F::BadChecksum},
        {"$GPGSV,3,1,11,03,03,111,00*4Ax", F::BadChecksum},
        {"$GPGGA,123519,9999.9999,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*77", F::OutOfRange},
        {"$GPRMC,123519,A,4807.038,N,18100.000,E,022.4,084.4,230394,003.1,W*60", F::OutOfRange},
        {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,320394,003.1,W*6A", F::OutOfRange},
        {"$GPGGA,256019,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*43", F::OutOfRange},
        {"$GPGGA,123519,4807.038,X,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*51", F::OutOfRange},
        // Two sentences run together when a line end was lost.
        {"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,6023.50$GPGGA,123519,"
         "4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*67",
         F::NotOneSentence},
        {"$GPGGA,1*00!AIVDM*00", F::NotOneSentence},
        {"GPGGA,123519*47", F::NotOneSentence},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GpsSentenceFault(c.line), c.fault) << c.line;
}

// Times are milliseconds. A report comes only once 60000 ms have passed since the first drop of
// the period (1000 + 60000 = 61000). A fault of None is not counted, hence 3. After a report,
// nothing is said until a new drop's own minute has passed (200000 to 260000).
TEST(NmeaSentences, DroppedGpsSentencesAreReportedOnceAMinute)
{
    GpsForwardCount count;
    EXPECT_EQ(count.TakeReport(0), "");
    count.Dropped(GpsForwardFault::BadChecksum, 1000);
    count.Dropped(GpsForwardFault::OutOfRange, 2000);
    count.Dropped(GpsForwardFault::None, 2500);
    count.Dropped(GpsForwardFault::NotOneSentence, 3000);
    EXPECT_EQ(count.TakeReport(60999), "");
    EXPECT_EQ(count.TakeReport(61000), ">> NMEA output: 3 GPS sentences not forwarded (1 bad checksum, 1 not one "
                                       "sentence, 1 out of range).\r\n");
    EXPECT_EQ(count.TakeReport(200000), "");  // nothing new dropped
    count.Dropped(GpsForwardFault::BadChecksum, 200000);
    EXPECT_EQ(count.TakeReport(259999), "");
    EXPECT_NE(count.TakeReport(260000), "");
}

// A port must be 1 to 65535 and surrounding spaces are trimmed. An IPv6 host needs brackets, which
// the parsed host loses. "::1:10110" is refused because, without brackets, the port cannot be told
// from the address. The host and port are checked only on success.
TEST(NmeaOutSettings, UdpTargetIsHostColonPort)
{
    const struct {
        const char* text;
        bool ok;
        const char* host;
        int port;
    } cases[] = {
        {"127.0.0.1:10110", true, "127.0.0.1", 10110},
        {" plotter.local:2000 ", true, "plotter.local", 2000},
        {"192.168.1.255:10110", true, "192.168.1.255", 10110},
        {"[::1]:10110", true, "::1", 10110},
        {"host:1", true, "host", 1},
        {"host:65535", true, "host", 65535},
        {"host:65536", false, "", 0},
        {"host:0", false, "", 0},
        {"host:", false, "", 0},
        {":10110", false, "", 0},
        {"host", false, "", 0},
        {"host:10x", false, "", 0},
        {"host:-5", false, "", 0},
        {"::1:10110", false, "", 0},
        {"[::1]10110", false, "", 0},
        {"", false, "", 0},
    };
    for (const auto& c : cases) {
        UdpTarget t;
        EXPECT_EQ(ParseUdpTarget(c.text, t), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(t.host, c.host) << c.text;
            EXPECT_EQ(t.port, c.port) << c.text;
        }
    }
}

// Sanitising trims the UDP target, turns a port outside 0 to 65535 into 0 (no server), upper-cases
// a good talker and replaces a bad one with "SD".
TEST(NmeaOutSettings, ReadValuesAreMadeUsableAndDescribed)
{
    NmeaOutSettings raw;
    raw.udpTarget = "  127.0.0.1:10110 ";
    raw.tcpPort = 70000;
    raw.talker = "x1";
    const NmeaOutSettings s = SanitisedNmeaOutSettings(raw);
    EXPECT_EQ(s.udpTarget, "127.0.0.1:10110");
    EXPECT_EQ(s.tcpPort, 0);
    EXPECT_EQ(s.talker, "SD");
    raw.tcpPort = -1;
    raw.talker = "ii";
    EXPECT_EQ(SanitisedNmeaOutSettings(raw).tcpPort, 0);
    EXPECT_EQ(SanitisedNmeaOutSettings(raw).talker, "II");

    // With nothing on, the description is just "off."; otherwise it names only the outputs in use,
    // then the talker, then GPS forwarding and playback only when they are switched on.
    EXPECT_EQ(DescribeNmeaOut(NmeaOutSettings{}), ">> NMEA output: off.\r\n");
    NmeaOutSettings on;
    on.udpTarget = "127.0.0.1:10110";
    on.tcpPort = 10110;
    on.forwardGps = true;
    on.duringPlayback = true;
    EXPECT_EQ(DescribeNmeaOut(on), ">> NMEA output: UDP to 127.0.0.1:10110, TCP port 10110, "
                                   "talker SD, GPS forwarded, also during playback.\r\n");
    on.udpTarget.clear();
    on.forwardGps = on.duringPlayback = false;
    EXPECT_EQ(DescribeNmeaOut(on), ">> NMEA output: TCP port 10110, talker SD.\r\n");
}

TEST(SentenceQueue, TheOldestWholeSentencesGoWhenTheLimitIsReached)
{
    // The limit is 10 bytes, and Push returns how many sentences were dropped. Whole sentences go
    // from the front until the new one fits: 8 + 3 > 10 drops "aaaa". 7 + 3 = 10 fits. The 8-byte
    // "eeeeeeee" needs room that only dropping all 3 gives. An 11-byte sentence can never fit, so
    // it is the one dropped.
    SentenceQueue q(10);
    EXPECT_EQ(q.Push("aaaa"), 0u);
    EXPECT_EQ(q.Push("bbbb"), 0u);
    EXPECT_EQ(q.Bytes(), 8u);
    // 8 + 3 > 10: "aaaa" goes, whole.
    EXPECT_EQ(q.Push("ccc"), 1u);
    EXPECT_EQ(q.Bytes(), 7u);
    EXPECT_EQ(q.Front(), "bbbb");
    // Exactly at the limit is kept.
    EXPECT_EQ(q.Push("ddd"), 0u);
    EXPECT_EQ(q.Bytes(), 10u);
    // One long sentence pushes out several.
    EXPECT_EQ(q.Push("eeeeeeee"), 3u);
    EXPECT_EQ(q.Size(), 1u);
    EXPECT_EQ(q.Front(), "eeeeeeee");
    // Longer than the whole limit: dropped itself, the queue unchanged.
    EXPECT_EQ(q.Push("fffffffffff"), 1u);
    EXPECT_EQ(q.Front(), "eeeeeeee");
    q.Pop();
    EXPECT_TRUE(q.Empty());
    EXPECT_EQ(q.Bytes(), 0u);
}

// The tests show the second text as the TCP port, the third as GPS forwarding and the fourth as
// the talker. "TRUE" and " 10110 " are accepted, absent keys give the defaults silently, and each
// rejected value adds one line, ForwardGps before Talker.
TEST(NmeaOutSettingsTexts, EveryRejectedValueGetsOneLineAndItsDefault)
{
    const struct {
        const char* name;
        NmeaOutTexts texts;
        int tcpPort;
        std::string talker;
        bool forwardGps;
        std::vector<std::string> lines;
    } cases[] = {
        {"absent keys", {}, 0, "SD", false, {}},
        {"good values", {std::nullopt, " 10110 ", "TRUE", "ii", "0"}, 10110, "II", true, {}},
        {"port too large", {std::nullopt, "70000", std::nullopt, std::nullopt, std::nullopt}, 0,
         "SD", false,
         {">> Settings: NmeaOut/TcpPort=70000 is not a port number from 0 to 65535; using 0 (no "
          "TCP server).\r\n"}},
        {"negative port", {std::nullopt, "-1", std::nullopt, std::nullopt, std::nullopt}, 0, "SD",
         false,
         {">> Settings: NmeaOut/TcpPort=-1 is not a port number from 0 to 65535; using 0 (no TCP "
          "server).\r\n"}},
        {"five letters and maybe", {std::nullopt, std::nullopt, "maybe", "ABCDE", std::nullopt}, 0,
         "SD", false,
         {">> Settings: NmeaOut/ForwardGps=maybe is not true or false; using false.\r\n",
          ">> Settings: NmeaOut/Talker=ABCDE is not two letters; using SD.\r\n"}},
        {"non-ASCII talker", {std::nullopt, std::nullopt, std::nullopt, "\xc4\xd6", std::nullopt},
         0, "SD", false,
         {">> Settings: NmeaOut/Talker=\xc4\xd6 is not two letters; using SD.\r\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The list starts empty for each case, so the comparison sees only that case's lines.
        std::vector<std::string> rejected;
        const NmeaOutSettings s = ReadNmeaOutSettings(c.texts, rejected);
        EXPECT_EQ(s.tcpPort, c.tcpPort);
        EXPECT_EQ(s.talker, c.talker);
        EXPECT_EQ(s.forwardGps, c.forwardGps);
        EXPECT_EQ(rejected, c.lines);
    }
}
