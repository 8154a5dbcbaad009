// The browser view's plain rules: its settings, the request head, the token
// and Origin rules, the messages' bytes, a client's bounded queue and what
// the view remembers of the session.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "webview/FrameQueue.h"
#include "webview/HttpHead.h"
#include "webview/LiveMessages.h"
#include "webview/LiveState.h"
#include "webview/WebViewSettings.h"

namespace {

// ---- settings ----------------------------------------------------------------

TEST(WebViewSettings, AbsentKeysTakeTheDefaults)
{
    const WebViewSettingsReading r = ReadWebViewSettings({});
    EXPECT_EQ(r.problem, "");
    EXPECT_EQ(r.settings, WebViewSettings{});
    EXPECT_FALSE(r.settings.enabled);
    EXPECT_EQ(r.settings.port, 8088);
    EXPECT_EQ(r.settings.bind, "127.0.0.1");
    EXPECT_EQ(r.settings.token, "");
    EXPECT_EQ(r.settings.maxClients, 20);
}

TEST(WebViewSettings, UsableTextsAreTaken)
{
    WebViewTexts t;
    t.enabled = "true";
    // Spaces around the port number are accepted.
    t.port = " 9000 ";
    t.bind = "0.0.0.0";
    t.token = "s3cret-x";
    t.maxClients = "5";
    const WebViewSettingsReading r = ReadWebViewSettings(t);
    EXPECT_EQ(r.problem, "");
    EXPECT_TRUE(r.settings.enabled);
    EXPECT_EQ(r.settings.port, 9000);
    EXPECT_EQ(r.settings.bind, "0.0.0.0");
    EXPECT_EQ(r.settings.token, "s3cret-x");
    EXPECT_EQ(r.settings.maxClients, 5);

    // An IPv6 literal is a valid bind address too.
    t.bind = "::1";
    EXPECT_EQ(ReadWebViewSettings(t).settings.bind, "::1");
}

TEST(WebViewSettings, ABadValueIsOneLineAndKeepsTheServerOff)
{
    struct Case {
        // A pointer to a WebViewTexts member, so one loop can put each bad value into a different
        // key.
        std::optional<std::string> WebViewTexts::*key;
        const char* value;
        const char* line;
    };
    const Case cases[] = {
        {&WebViewTexts::enabled, "maybe", "WebView/Enabled=maybe is neither true nor false"},
        {&WebViewTexts::port, "0", "WebView/Port=0 is not a port number from 1 to 65535"},
        {&WebViewTexts::port, "70000", "WebView/Port=70000 is not a port"},
        {&WebViewTexts::port, "80x", "WebView/Port=80x is not a port"},
        {&WebViewTexts::port, "", "WebView/Port= is not a port"},
        {&WebViewTexts::bind, "boat.local", "WebView/Bind=boat.local is not an address"},
        {&WebViewTexts::bind, "300.1.1.1", "WebView/Bind=300.1.1.1 is not an address"},
        {&WebViewTexts::token, "a b", "WebView/Token=a b may hold only"},
        {&WebViewTexts::token, "x&y", "WebView/Token=x&y may hold only"},
        {&WebViewTexts::maxClients, "0", "WebView/MaxClients=0 is not a number of clients"},
        {&WebViewTexts::maxClients, "-3", "WebView/MaxClients=-3 is not a number"},
    };
    for (const Case& c : cases) {
        WebViewTexts t;
        // Enabled is set to true so each case shows that one bad value keeps the server off
        // anyway.
        t.enabled = "true";
        t.*c.key = c.value;
        const WebViewSettingsReading r = ReadWebViewSettings(t);
        EXPECT_FALSE(r.settings.enabled) << c.value;
        // The problem is one console line: it starts with ">> Settings: ", holds the case's text,
        // ends with "stays off.\r\n", and its only newline is the last character.
        EXPECT_EQ(r.problem.rfind(">> Settings: ", 0), 0u) << r.problem;
        EXPECT_NE(r.problem.find(c.line), std::string::npos) << r.problem;
        EXPECT_NE(r.problem.find("stays off.\r\n"), std::string::npos) << r.problem;
        EXPECT_EQ(r.problem.find('\n'), r.problem.size() - 1) << "one line: " << r.problem;
    }
}

// ---- the request head --------------------------------------------------------

TEST(RequestHead, IsReadOnceWhole)
{
    // A whole head followed by "rest", which belongs to no head.
    const std::string head =
        "GET /ws?token=a%20b&x=1 HTTP/1.1\r\nHost: 127.0.0.1:8088\r\nUpgrade:  WebSocket \r\n"
        "Origin: http://127.0.0.1:8088\r\n\r\nrest";
    // Every prefix that stops short of the blank line's last byte is Incomplete, never Bad.
    for (size_t cut = 0; cut < head.size() - 4; ++cut)
        EXPECT_EQ(ReadRequestHead(head.substr(0, cut), 8192).status, HeadStatus::Incomplete)
            << cut;
    const HeadReading r = ReadRequestHead(head, 8192);
    ASSERT_EQ(r.status, HeadStatus::Complete);
    // The length counts through the blank line and leaves out "rest".
    EXPECT_EQ(r.length, head.size() - 4);
    EXPECT_EQ(r.head.method, "GET");
    EXPECT_EQ(r.head.path, "/ws");
    EXPECT_EQ(r.head.query, "token=a%20b&x=1");
    // Field names are looked up lowercase, values come without the spaces around them, so "
    // WebSocket " still asks for an upgrade, and an absent field reads as empty.
    EXPECT_EQ(r.head.Field("host"), "127.0.0.1:8088");
    EXPECT_EQ(r.head.Field("origin"), "http://127.0.0.1:8088");
    EXPECT_EQ(r.head.Field("cookie"), "");
    EXPECT_TRUE(r.head.WantsWebSocket());
    // QueryValue decodes %20 into a space; a key not in the query gives nullopt, not an empty
    // string.
    EXPECT_EQ(QueryValue(r.head.query, "token"), "a b");
    EXPECT_EQ(QueryValue(r.head.query, "x"), "1");
    EXPECT_EQ(QueryValue(r.head.query, "y"), std::nullopt);
}

TEST(RequestHead, MalformedOrOversizedIsBad)
{
    // Bad: an empty or incomplete request line, a relative target, a protocol other than HTTP, a
    // method with a stray character, and a header line with no colon, an empty name or a space in
    // its name.
    const char* bad[] = {
        "\r\n\r\n",
        "GET\r\n\r\n",
        "GET / \r\n\r\n",
        "GET relative HTTP/1.1\r\n\r\n",
        "GET / FTP/1.0\r\n\r\n",
        "G(T / HTTP/1.1\r\n\r\n",
        "GET / HTTP/1.1\r\nNoColon\r\n\r\n",
        "GET / HTTP/1.1\r\n: empty name\r\n\r\n",
        "GET / HTTP/1.1\r\nBad Name: x\r\n\r\n",
    };
    for (const char* text : bad)
        EXPECT_EQ(ReadRequestHead(text, 8192).status, HeadStatus::Bad) << text;
    const std::string endless = "GET / HTTP/1.1\r\nX: " + std::string(100, 'a');
    // A head with no end is Bad once it passes the size limit, and only Incomplete while it is
    // under it.
    EXPECT_EQ(ReadRequestHead(endless, 64).status, HeadStatus::Bad);
    EXPECT_EQ(ReadRequestHead(endless, 4096).status, HeadStatus::Incomplete);
    // With no Upgrade field there is no WebSocket request.
    EXPECT_EQ(ReadRequestHead("GET / HTTP/1.1\r\n\r\n", 8192).head.WantsWebSocket(), false);
}

TEST(RequestHead, TokenRule)
{
    struct Case {
        const char* required;
        const char* query;
        bool accepted;
    };
    // An empty required token accepts any query; otherwise the decoded token value must match
    // exactly, not as a prefix or by a similar key name, and %2E decodes to '.'.
    const Case cases[] = {
        {"", "", true},           {"", "token=anything", true}, {"abc", "token=abc", true},
        {"abc", "x=1&token=abc", true}, {"abc", "", false},     {"abc", "token=", false},
        {"abc", "token=abcd", false},   {"abc", "token=ab", false}, {"abc", "tok=abc", false},
        {"a.b", "token=a%2Eb", true},
    };
    for (const Case& c : cases) {
        RequestHead head;
        head.query = c.query;
        EXPECT_EQ(TokenAccepted(c.required, head), c.accepted) << c.required << " " << c.query;
    }
}

TEST(RequestHead, OriginRule)
{
    // The names the server counts as its own; an Origin must name one of them.
    const std::vector<std::string> own{"192.168.1.5", "localhost", "127.0.0.1", "[::1]", "boat"};
    struct Case {
        const char* origin;
        bool accepted;
    };
    const Case cases[] = {
        {"", true},
        {"http://192.168.1.5:8088", true},
        {"HTTP://LOCALHOST:8088", true},
        {"http://[::1]:8088", true},
        {"http://boat:8088", true},
        {"http://192.168.1.5", false},         // port 80
        {"http://192.168.1.5:9999", false},
        {"https://192.168.1.5:8088", false},
        {"http://evil.example:8088", false},
        {"http://192.168.1.5.evil.example:8088", false},
        {"http://192.168.1.5:8088/path", false},
        {"http://192.168.1.5:80880", false},
        {"null", false},
        {"file://", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OriginAccepted(c.origin, own, 8088), c.accepted) << c.origin;
}

TEST(RequestHead, ResponseTextIsWholeAndCloses)
{
    // Content-Length counts the 5 body bytes, the connection closes after it, and the body follows
    // the blank line.
    const std::string r = ResponseText(503, "text/plain", "full\n");
    EXPECT_EQ(r.rfind("HTTP/1.1 503 Service Unavailable\r\n", 0), 0u);
    EXPECT_NE(r.find("\r\nContent-Length: 5\r\n"), std::string::npos);
    EXPECT_NE(r.find("\r\nConnection: close\r\n"), std::string::npos);
    EXPECT_EQ(r.substr(r.size() - 9), "\r\n\r\nfull\n");
}

// ---- messages ------------------------------------------------------------------

TEST(LiveMessages, JsonStringEscapesAndTurnsLatin1IntoUtf8)
{
    EXPECT_EQ(JsonString("plain"), "\"plain\"");
    EXPECT_EQ(JsonString("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(JsonString(std::string("t\r\n\x01", 4)), "\"t\\u000d\\u000a\\u0001\"");
    EXPECT_EQ(JsonString("12.5\xB0" "C"), "\"12.5\xC2\xB0" "C\"");
    EXPECT_EQ(JsonString("\xFF"), "\"\xC3\xBF\"");
}

TEST(LiveMessages, StatusJsonHasTheFieldsAsTheWindowRoundsThem)
{
    LiveStatus s;
    s.ping = 42;
    s.timeUtc = "2026-12-15T10:00:00.200Z";
    s.altitudeM = 12.34567;
    s.temperatureC = 8.456;
    s.pitchDeg = -1.26;
    s.rollDeg = -0.04;
    s.latitude = 59.123456789;
    s.longitude = -10.5;
    s.alarm = "DEPTH < 5.0 m";
    s.recording = true;
    s.log = "D20261215_100000.log";
    // Altitude keeps 3 decimals (12.34567 to 12.346), temperature 2 (8.456 to 8.46), pitch and
    // roll 1 (-1.26 to -1.3, -0.04 to 0.0, no minus), position 6.
    EXPECT_EQ(StatusJson(s),
              "{\"ping\":42,\"time_utc\":\"2026-12-15T10:00:00.200Z\",\"altitude_m\":12.346,"
              "\"temperature_c\":8.46,\"pitch_deg\":-1.3,\"roll_deg\":0.0,"
              "\"latitude\":59.123457,\"longitude\":-10.500000,\"alarm\":\"DEPTH < 5.0 m\","
              "\"recording\":true,\"log\":\"D20261215_100000.log\"}");
    // An empty status writes null for altitude and position and zeros with the same decimals
    // elsewhere.
    EXPECT_EQ(StatusJson({}),
              "{\"ping\":0,\"time_utc\":\"\",\"altitude_m\":null,\"temperature_c\":0.00,"
              "\"pitch_deg\":0.0,\"roll_deg\":0.0,\"latitude\":null,\"longitude\":null,"
              "\"alarm\":\"\",\"recording\":false,\"log\":\"\"}");
}

TEST(LiveMessages, PingMessageLayout)
{
    // The message starts with two bytes of 1, then the JSON length low byte first, then the JSON,
    // then the column's raw bytes, here 5 of them.
    LivePing ping;
    ping.ping = 7;
    ping.rangeTopM = 0.0;
    ping.rangeBottomM = 20.0;
    ping.column = {0, 1, 2, 255, 128};
    LiveStatus status;
    status.ping = 7;
    const std::string m = PingMessage(ping, status);
    ASSERT_GE(m.size(), 4u);
    EXPECT_EQ(static_cast<uint8_t>(m[0]), 1);
    EXPECT_EQ(static_cast<uint8_t>(m[1]), 1);
    const size_t length = static_cast<uint8_t>(m[2]) | static_cast<uint8_t>(m[3]) << 8;
    ASSERT_EQ(m.size(), 4 + length + 5);
    const std::string json = m.substr(4, length);
    // The JSON is the status JSON without its closing brace, continued with the range and row
    // count.
    EXPECT_EQ(json.rfind(StatusJson(status).substr(0, StatusJson(status).size() - 1), 0), 0u);
    EXPECT_NE(json.find(",\"range_top_m\":0.000,\"range_bottom_m\":20.000,\"rows\":5}"),
              std::string::npos)
        << json;
    EXPECT_EQ(m.substr(4 + length), std::string("\x00\x01\x02\xff\x80", 5));
}

TEST(LiveMessages, PaletteIsSixHexDigitsPerEntry)
{
    // Each of the 256 entries is written as six hex digits with the top byte dropped: 0xffff0000
    // gives ff0000, 0xff0a0b0c gives 0a0b0c.
    std::array<uint32_t, kLivePaletteSize> palette{};
    palette[0] = 0xffff0000u;
    palette[255] = 0xff0a0b0cu;
    const std::string m = PaletteMessage(palette, true);
    EXPECT_EQ(m.rfind("{\"type\":\"palette\",\"night\":true,\"colours\":\"ff0000000000", 0), 0u);
    EXPECT_EQ(m.substr(m.size() - 8), "0a0b0c\"}");
    EXPECT_EQ(m.size(), std::string("{\"type\":\"palette\",\"night\":true,\"colours\":\"\"}").size() +
                            6 * 256);
}

// ---- a client's queue ----------------------------------------------------------

QueuedFrame Frame(const std::string& text, bool ping)
{
    // The bytes are held by a shared pointer, so one message can sit in many queues.
    return {std::make_shared<const std::string>(text), ping};
}

// Pops until empty and joins the frames' bytes in queue order.
std::string Drain(FrameQueue& q)
{
    std::string out;
    while (!q.Empty())
        out += *q.Pop().bytes;
    return out;
}

TEST(FrameQueue, AFullQueueGivesUpItsOldestPing)
{
    struct Case {
        std::vector<std::pair<char, bool>> pushed;  // name, is a ping
        const char* left;
        uint64_t dropped;
    };
    // With room for 3, a full queue drops its oldest ping (b before M and A); when it holds no
    // ping, a new ping is the one dropped (PMA plus d stays PMA); with only non-pings on both
    // sides the oldest frame goes (P).
    const Case cases[] = {
        {{{'a', true}, {'b', true}, {'c', true}}, "abc", 0},
        {{{'a', true}, {'b', true}, {'c', true}, {'d', true}, {'e', true}}, "cde", 2},
        {{{'P', false}, {'b', true}, {'c', true}, {'d', true}}, "Pcd", 1},
        {{{'P', false}, {'b', true}, {'M', false}, {'A', false}}, "PMA", 1},
        {{{'P', false}, {'M', false}, {'A', false}, {'d', true}}, "PMA", 1},
        {{{'P', false}, {'M', false}, {'A', false}, {'F', false}}, "MAF", 1},
    };
    for (const Case& c : cases) {
        FrameQueue q(3);
        for (const auto& [name, ping] : c.pushed)
            q.Push(Frame(std::string(1, name), ping));
        // Whatever is pushed, the queue never holds more than its capacity.
        EXPECT_LE(q.Size(), 3u);
        EXPECT_EQ(q.Dropped(), c.dropped) << c.left;
        EXPECT_EQ(Drain(q), c.left);
    }
}

// ---- what the view remembers ---------------------------------------------------

LivePing PingWith(int32_t number, uint32_t firstColour, bool night = false)
{
    // Only the palette's first colour and the night flag vary, so the tests can change the palette
    // at will.
    LivePing p;
    p.ping = number;
    p.altitudeM = 3.5;
    p.palette[0] = firstColour;
    p.night = night;
    p.column.assign(10, 1);
    return p;
}

TEST(LiveState, APaletteMessageOnlyWhenThePaletteOrNightChanges)
{
    LiveState state;
    // Before any ping the welcome has no palette, only its first message.
    EXPECT_EQ(state.Welcome().size(), 1u) << "no palette before a ping";
    const auto kinds = [](const std::vector<LiveMessage>& m) {
        std::string out;
        for (const LiveMessage& x : m)
            out += x.binary ? 'P' : (x.bytes.find("\"palette\"") != std::string::npos ? 'C' : '?');
        return out;
    };
    // A palette message comes before the ping only when the first ping arrives, the colours
    // change, or night changes; the same palette again gives the ping alone.
    EXPECT_EQ(kinds(state.Ping(PingWith(1, 0xff000001u))), "CP");
    EXPECT_EQ(kinds(state.Ping(PingWith(2, 0xff000001u))), "P");
    EXPECT_EQ(kinds(state.Ping(PingWith(3, 0xff000002u))), "CP");
    EXPECT_EQ(kinds(state.Ping(PingWith(4, 0xff000002u, true))), "CP");
    EXPECT_EQ(state.Status().ping, 4);
    // After pings the welcome holds a palette message too, with the latest night flag.
    EXPECT_EQ(state.Welcome().size(), 2u);
    EXPECT_NE(state.Welcome()[1].bytes.find("\"night\":true"), std::string::npos);
}

TEST(LiveState, AlarmRecordingAndFixReachTheStatus)
{
    LiveState state;
    // An alarm message is made only when the alarm text changes: clearing an alarm that is already
    // clear, or repeating the same text, gives none.
    EXPECT_EQ(state.Alarm("").size(), 0u) << "already clear";
    EXPECT_EQ(state.Alarm("SHALLOW").size(), 1u);
    EXPECT_EQ(state.Alarm("SHALLOW").size(), 0u);
    EXPECT_EQ(state.Alarm("")[0].bytes, "{\"type\":\"alarm\",\"alarm\":\"\"}");
    state.Alarm("SHALLOW");
    state.Recording(true, "D1.log");
    // A fix with latitude past 90 or longitude past 180 is dropped: no message and no track point.
    EXPECT_EQ(state.Fix(91.0, 0.0).size(), 0u);
    EXPECT_EQ(state.Fix(0.0, 181.0).size(), 0u);
    EXPECT_EQ(state.Fix(59.5, 10.25)[0].bytes,
              "{\"type\":\"fix\",\"latitude\":59.500000,\"longitude\":10.250000}");
    const std::string json = StatusJson(state.Status());
    EXPECT_NE(json.find("\"latitude\":59.500000,\"longitude\":10.250000,\"alarm\":\"SHALLOW\","
                        "\"recording\":true,\"log\":\"D1.log\""),
              std::string::npos)
        << json;
    // Only the one valid fix is in the track.
    EXPECT_EQ(state.Track().size(), 1u);
}

TEST(LiveState, TrackAndMarksStayBounded)
{
    // Here the track holds at most 8 points and the marks at most 3.
    LiveState state(8, 3);
    for (int i = 0; i < 100; ++i)
        state.Fix(i * 0.001, 0.0);
    // A hundred fixes keep the track within 8 points, with the first fix and the newest one still
    // in it.
    EXPECT_LE(state.Track().size(), 8u);
    EXPECT_DOUBLE_EQ(state.Track().front().latitude, 0.0) << "the start of the track stays";
    EXPECT_DOUBLE_EQ(state.Track().back().latitude, 0.099) << "the newest fix is there";
    for (int i = 1; i <= 5; ++i)
        state.Mark({i, i * 10, "", "m"});
    // Of five marks the newest three stay, so the oldest left is number 3.
    ASSERT_EQ(state.Marks().size(), 3u);
    EXPECT_EQ(state.Marks().front().number, 3);
    // The welcome's first message lists the kept marks and the track.
    const std::string hello = state.Welcome()[0].bytes;
    EXPECT_NE(hello.find("\"marks\":[{\"number\":3,\"ping\":30,\"time_utc\":\"\",\"text\":\"m\"}"),
              std::string::npos)
        << hello;
    EXPECT_NE(hello.find("\"track\":[[0.000000,0.000000],"), std::string::npos) << hello;
}

// A mark's note comes after the mark: told again, the mark keeps its place
// and one entry, and a new page is welcomed with the note.
TEST(LiveState, AMarkToldAgainTakesItsNote)
{
    LiveState state(8, 3);
    state.Mark({1, 10, "", ""});
    state.Mark({2, 20, "", ""});
    // The same number told again with a note gives one message carrying the note.
    const std::vector<LiveMessage> again = state.Mark({1, 10, "", "wreck"});
    ASSERT_EQ(again.size(), 1u);
    EXPECT_NE(again[0].bytes.find("\"text\":\"wreck\""), std::string::npos) << again[0].bytes;
    // The mark is updated where it stands: still two marks, the first now with its note, the
    // second unmoved.
    ASSERT_EQ(state.Marks().size(), 2u);
    EXPECT_EQ(state.Marks().front().text, "wreck");
    EXPECT_EQ(state.Marks().back().number, 2);
}

}  // namespace
