/*
 * Checks that fixed-point formatting of command values matches C formatting, nan and inf included.
 * It also checks that formatting and leading-number reading keep a full stop under a locale with a
 * decimal comma.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "device/NumberText.h"
#include "platform/NumberReading.h"

TEST(FormatFixed, WritesLikeTheCFormatWithAFullStop)
{
    EXPECT_EQ(FormatFixed(0.25f, 2), "0.25");
    EXPECT_EQ(FormatFixed(7200.0f, 2), "7200.00");
    EXPECT_EQ(FormatFixed(6.0f, 1), "6.0");
    EXPECT_EQ(FormatFixed(-0.5f, 1), "-0.5");
    EXPECT_EQ(FormatFixed(0.2f, 2), "0.20");
    EXPECT_EQ(FormatFixed(std::numeric_limits<float>::quiet_NaN(), 2), "nan");
    EXPECT_EQ(FormatFixed(std::numeric_limits<float>::infinity(), 1), "inf");
}

TEST(FormatFixed, IgnoresALocaleWithADecimalComma)
{
    // Qt adopts the operator's locale; commands must still use a full stop.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The locale name is copied before switching, because the pointer setlocale returns may change
    // on the next call; the copy is used to restore the locale at the end.
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    EXPECT_EQ(FormatFixed(0.25f, 2), "0.25");
    EXPECT_FLOAT_EQ(ReadLeadingFloat(" 0.25 "), 0.25f);
    std::setlocale(LC_NUMERIC, saved.c_str());
}
