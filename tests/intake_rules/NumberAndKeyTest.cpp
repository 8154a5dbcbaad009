// Leading numbers and the header key reader.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "intake/KeyValue.h"
#include "platform/NumberReading.h"

// One table for the one reader: instrument lines, typed list texts and the
// display's Range text all go through it.
TEST(LeadingNumber, ReadsTheNumberAtTheStartOnly)
{
    // An overflowing exponent gives the largest finite double rather than infinity ("1e999" reads
    // as big), and an underflowing one gives 0.
    const double big = std::numeric_limits<double>::max();
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"  12.5\r\n", 12.5}, {"-3\r\n", -3.0},   {"+4.5e1x", 45.0},   {"abc", 0.0},
        {"", 0.0},            {".5", 0.5},        {"5.", 5.0},         {"1e", 1.0},
        {"1e+", 1.0},         {"12,5", 12.0},     {"3.75*2A", 3.75},   {"\t7", 7.0},
        {"0x10", 0.0},        {"inf", 0.0},       {"nan", 0.0},        {"-nan", 0.0},
        {"-", 0.0},           {"+", 0.0},         {"+-5", 0.0},        {".", 0.0},
        {"1e999", big},       {"-1e999", -big},   {"1e-999", 0.0},     {"-1e-999", 0.0},
        {"1234e-2", 12.34},   {"2E-1", 0.2},      {"1e m", 1.0},       {" 0 dB", 0.0},
        {"Mode 2", 0.0},      {"m 5", 0.0},       {" 5 m", 5.0},       {"Auto Range", 0.0},
        {"115200 (default)", 115200.0},           {"1e3", 1000.0},
    };
    // The table sets out the grammar. The reader skips leading blanks and tabs, takes one optional
    // sign, then digits with an optional point. It takes an exponent only when digits follow it,
    // so "1e", "1e+" and "1e m" all read as 1. It stops at the first other character ("12,5" gives
    // 12). Hex, "inf", "nan", a lone sign and "+-5" all read as 0.
    for (const auto& c : cases)
        EXPECT_EQ(ReadLeadingNumber(c.text), c.expected) << '"' << c.text << '"';
}

// Through single precision: values beyond the float range are held at its
// ends, never infinite; the integer form cuts towards zero and saturates.
TEST(LeadingNumber, SingleAndIntegerFormsSaturate)
{
    // These limits name the saturation ends. "1e39" is beyond the float range and is held at fmax.
    // "99999999999" fits a float as 1e11f but saturates the int32 form at imax.
    const float fmax = std::numeric_limits<float>::max();
    const int32_t imax = std::numeric_limits<int32_t>::max();
    const int32_t imin = std::numeric_limits<int32_t>::min();
    const struct {
        const char* text;
        float single;
        int32_t integer;
    } cases[] = {
        {" 0.25 ", 0.25f, 0},     {"2.9", 2.9f, 2},          {"-2.9", -2.9f, -2},
        {"+6 ", 6.0f, 6},         {"nan", 0.0f, 0},          {"inf", 0.0f, 0},
        {"1e39", fmax, imax},     {"-1e39", -fmax, imin},    {"1e999", fmax, imax},
        {"1e-999", 0.0f, 0},      {"99999999999", 1e11f, imax}, {"-99999999999", -1e11f, imin},
    };
    for (const auto& c : cases) {
        // Both forms read the same text. The single form keeps 2.9f, while the integer form cuts
        // toward zero to give 2 and -2.
        EXPECT_EQ(ReadLeadingFloat(c.text), c.single) << '"' << c.text << '"';
        EXPECT_EQ(ReadLeadingInt(c.text), c.integer) << '"' << c.text << '"';
    }
}

TEST(LeadingNumber, NeverReadsPastTheGivenEnd)
{
    const std::string text = "12345";
    // The end pointer bounds the read: two characters of "12345" give 12 and three give 123.
    EXPECT_EQ(ReadLeadingNumber(text.data(), text.data() + 2), 12.0);
    EXPECT_EQ(ReadLeadingInteger(text.data(), text.data() + 3), 123);
    // ReadNumberAt reads from the given offset. An offset at the string's end, or far past it,
    // yields 0 without reading beyond the text.
    EXPECT_EQ(ReadNumberAt("abc12", 3), 12.0);
    EXPECT_EQ(ReadNumberAt("abc12", 5), 0.0);
    EXPECT_EQ(ReadNumberAt("abc12", 500), 0.0);
}

TEST(LeadingInteger, StopsAtThePointAndSaturates)
{
    const struct {
        const char* text;
        int32_t expected;
    } cases[] = {
        {"512\r\n", 512},
        {"  -45", -45},
        {"12.7", 12},
        {"+7", 7},
        {"abc", 0},
        {"", 0},
        {"99999999999", std::numeric_limits<int32_t>::max()},
        {"-99999999999", std::numeric_limits<int32_t>::min()},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
    };
    // "12.7" gives 12 because the integer reader stops at the point. "-2147483648" is exactly the
    // int32 minimum, and "±99999999999" saturates to the int32 ends.
    for (const auto& c : cases)
        EXPECT_EQ(ReadLeadingInteger(c.text), c.expected) << '"' << c.text << '"';
}

TEST(Truncation, IsTowardZeroAndNeverOverflows)
{
    EXPECT_EQ(TruncateToInt32(-2.7), -2);
    EXPECT_EQ(TruncateToInt32(699.99998), 699);
    // NaN truncates to 0, and doubles beyond the int32 range are held at its ends. ToSingle holds
    // doubles beyond the float range at max and lowest.
    EXPECT_EQ(TruncateToInt32(std::nan("")), 0);
    EXPECT_EQ(TruncateToInt32(1e20), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(TruncateToInt32(-1e20), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(ToSingle(1e300), std::numeric_limits<float>::max());
    EXPECT_EQ(ToSingle(-1e300), std::numeric_limits<float>::lowest());
}

TEST(KeyValue, ValueFollowsTheFirstBlankAfterTheKey)
{
    const struct {
        const char* line;
        const char* key;
        bool found;
        float value;
    } cases[] = {
        {"#Ping\r\n", "#Ping", true, 0.0f},               // no blank after the key
        {"#Ping\t17\r\n", "#Ping", true, 0.0f},           // a tab is no separator
        {"#Ping\t17 5\r\n", "#Ping", true, 5.0f},         // the first blank counts
        {"#Ping   42\r\n", "#Ping", true, 42.0f},         // further blanks skipped
        {"#Ping abc\r\n", "#Ping", true, 0.0f},           // not a number
        {"#Range,m 45.5\r\n", "#Range,m", true, 45.5f},
        {"#Altitude 12.345\r\n", "#Altitude", true, 12.345f},
        {"#Deadzone,m 0.7\r\n", "#Deadzone,m", true, 0.7f},
        {"junk #Ping 3\r\n", "#Ping", true, 3.0f},        // anywhere in the line
        {"#Range,m 10\r\n", "#Ping", false, 0.0f},
        {"#ping 3\r\n", "#Ping", false, 0.0f},            // case-sensitive
    };
    for (const auto& c : cases) {
        // value starts at -1 to show that every case writes it. It becomes 0 when there is no
        // blank, when the text is not a number, and even when the key is absent.
        float value = -1.0f;
        // The key may sit anywhere in the line and is matched case-sensitively. Only a space ends
        // it, so in "#Ping\t17 5" the read starts after the first space and gives 5.
        EXPECT_EQ(ReadKeyValue(c.line, c.key, value), c.found) << c.line;
        EXPECT_EQ(value, c.value) << c.line;
    }
}
