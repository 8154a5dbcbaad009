// The depth alarm's spells: when one starts, what it reads, when it clears,
// and what a ping without a bottom does to it; the limits' texts.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "intake/DepthAlarm.h"

namespace {

// A ping with no bottom reading.
constexpr std::optional<double> kNoBottom = std::nullopt;

// The limits are given as shallow, deep and a flag. The cases show that a limit of 0 never alarms.
struct SpellCase {
    const char* name;
    DepthAlarmLimits limits;
    std::vector<std::optional<double>> pings;
    // What each ping changes: '.' nothing, 'S' a spell starts, 'C' it clears.
    const char* changes;
    // The alarm text after the last ping. An empty text means no spell is active.
    const char* textAfter;
};

// Example from the shallow case: 2.4 starts a spell and 2.2 changes nothing. It then takes three
// pings in a row inside the limits to clear, so the third 4.0 clears. A ping beyond the limit
// during clearing restarts the count and updates the text. The text gives the reading to two
// decimals and the limit to one.
const SpellCase kSpells[] = {
    {"InsideStaysQuiet", {3.0, 50.0, false}, {10.0, 3.0, 50.0}, "...", ""},
    {"ShallowStartsOnceClearsAfterThree",
     {3.0, 0.0, false}, {2.4, 2.2, 4.0, 4.0, 4.0, 4.0}, "S...C.", ""},
    {"ABeyondPingInsideTheClearingRestartsTheCount",
     {3.0, 0.0, false}, {2.4, 4.0, 4.0, 2.9, 4.0, 4.0}, "S.....", "SHALLOW 2.90 m < 3.0 m"},
    {"DeepReadsTheLastPingBeyond", {0.0, 50.0, false}, {52.34, 51.0, 49.0}, "S..",
     "DEEP 51.00 m > 50.0 m"},
    {"AReadingJustBeyondTheLimitIsNotRoundedOntoIt", {0.0, 9.0, false}, {9.04}, "S",
     "DEEP 9.04 m > 9.0 m"},
    {"NoBottomNeitherStartsNorClears",
     {3.0, 0.0, false}, {kNoBottom, 2.0, kNoBottom, kNoBottom, kNoBottom, 5.0, 5.0}, ".S.....",
     "SHALLOW 2.00 m < 3.0 m"},
    {"OffLimitsNeverAlarm", {0.0, 0.0, false}, {0.1, 500.0}, "..", ""},
    {"ASecondSpellAfterClearing",
     {3.0, 0.0, false}, {2.0, 5.0, 5.0, 5.0, 1.5}, "S..CS", "SHALLOW 1.50 m < 3.0 m"},
};

class DepthAlarmSpells : public ::testing::TestWithParam<SpellCase> {};

// Builds one character per ping from the change OnPing returns, so the whole sequence of changes
// is compared at once.
TEST_P(DepthAlarmSpells, FollowThePings)
{
    const SpellCase& c = GetParam();
    DepthAlarm alarm;
    alarm.SetLimits(c.limits);
    std::string changes;
    for (const std::optional<double>& ping : c.pings) {
        switch (alarm.OnPing(ping)) {
        case DepthAlarm::Change::Started: changes += 'S'; break;
        case DepthAlarm::Change::Cleared: changes += 'C'; break;
        case DepthAlarm::Change::None: changes += '.'; break;
        }
    }
    EXPECT_EQ(changes, c.changes);
    EXPECT_EQ(alarm.Text(), c.textAfter);
    // Active must be true exactly when the text is non-empty.
    EXPECT_EQ(alarm.Active(), std::string(c.textAfter).size() > 0);
}

// The case's name is used as the test's name, so a failure shows which spell broke.
INSTANTIATE_TEST_SUITE_P(Cases, DepthAlarmSpells, ::testing::ValuesIn(kSpells),
                         [](const auto& info) { return std::string(info.param.name); });

// Clear ends the spell, so the next ping beyond the limit starts a new one. SetLimits also ends
// it, and with a shallow limit of 0.5 the reading 1.0 lies inside.
TEST(DepthAlarm, NewLimitsOrAClearEndTheSpell)
{
    DepthAlarm alarm;
    alarm.SetLimits({3.0, 0.0, false});
    ASSERT_EQ(alarm.OnPing(1.0), DepthAlarm::Change::Started);
    alarm.Clear();
    EXPECT_FALSE(alarm.Active());
    EXPECT_EQ(alarm.OnPing(1.0), DepthAlarm::Change::Started);
    alarm.SetLimits({0.5, 0.0, false});
    EXPECT_FALSE(alarm.Active());
    EXPECT_EQ(alarm.OnPing(1.0), DepthAlarm::Change::None);
}

// Blank text reads as 0, and surrounding spaces are ignored. Negative numbers, units, nan, inf,
// overflow and non-numbers give nullopt.
TEST(DepthAlarm, LimitTexts)
{
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    for (const Case& c : {Case{"", 0.0}, Case{"  ", 0.0}, Case{"3", 3.0}, Case{" 2.5 ", 2.5},
                          Case{"0", 0.0}, Case{"-1", std::nullopt}, Case{"3m", std::nullopt},
                          Case{"nan", std::nullopt}, Case{"inf", std::nullopt},
                          Case{"1e999", std::nullopt}, Case{"abc", std::nullopt}})
        EXPECT_EQ(ParseAlarmLimit(c.text), c.value) << '"' << c.text << '"';

    EXPECT_EQ(AlarmLimitsProblem({3.0, 50.0, false}), "");
    EXPECT_EQ(AlarmLimitsProblem({3.0, 0.0, false}), "");
    // A shallow limit at or above the deep limit is reported when both are set. A deep limit of 0
    // raises no problem.
    EXPECT_NE(AlarmLimitsProblem({50.0, 3.0, false}), "");
    EXPECT_NE(AlarmLimitsProblem({3.0, 3.0, false}), "");
}

}  // namespace
