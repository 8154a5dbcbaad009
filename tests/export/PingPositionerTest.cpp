// Pings held until the fix after them is read: when each leaves, in which
// order, and with which position, for fix and ping sequences as data logs
// write them (a fix is logged when it arrives, so the fix after a ping
// comes after it in the file).

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "export/PingPositioner.h"

namespace {

// One line of a scripted log, fed to the positioner in order.
struct Event {
    // 'p': a ping with `number` and the record's UTC stamp `stamp`; 'f': a fix
    // at UTC time of day `fixTime` (hhmmss.ss) read while the record's stamp
    // is `stamp` (nullptr: none yet, and then `date` ddmmyy as RMC gives it).
    char kind;
    int number;
    const char* stamp;
    const char* fixTime = nullptr;
    double lat = 0.0;
    double lon = 0.0;
    const char* date = nullptr;
    // Ping numbers handed on by this event (or by Finish after the last).
    std::vector<int> released = {};
};

// One ping as it is handed on; when positioned is false the other fields are not checked.
struct Expected {
    int number;
    bool positioned;
    double lat = 0.0;
    double lon = 0.0;
    double age = 0.0;
    bool interpolated = false;
};

struct Case {
    const char* name;
    std::vector<Event> events;
    std::vector<int> atFinish;
    std::vector<Expected> pings;  // in the order handed on
    // The last case lowers the bound to 2: when ping 3 arrives three pings are held, so ping 1
    // leaves with only the earlier fix, 0.5 s old and not interpolated, while pings 2 and 3 wait
    // for the next fix and are interpolated.
    size_t maxHeld = PingPositioner::kMaxHeld;
};

// The stamp goes through the same parser as a log's "#TimeUTC" line, and nullptr gives no time.
std::optional<RecordTime> Stamp(const char* text)
{
    if (!text)
        return std::nullopt;
    return ParseRecordTime(std::string("#TimeUTC ") + text);
}

// hhmmss.ss to seconds of the day.
double TimeOfDay(const char* text)
{
    // "235959.80" gives h 23, m 59 and 59.8 s, so the result is 23 × 3600 + 59 × 60 + 59.8 =
    // 86399.8.
    const double v = std::stod(text);
    const double h = std::floor(v / 10000);
    const double m = std::floor((v - h * 10000) / 100);
    return h * 3600 + m * 60 + (v - h * 10000 - m * 100);
}

std::vector<Case> Cases()
{
    // In the first case the ping lies 0.25 s into the second between the fixes, giving 60 + 0.4 ×
    // 0.25 = 60.1 and 5 + 0.8 × 0.25 = 5.2. In the second, ping 1 at 01.50 stays held at 03.00 and
    // leaves at 03.60, over 2 s after it, with the fix 1.5 s old; pings 2 and 3 leave at Finish
    // without a position, that fix being 3.0 and 3.6 s old. In the first midnight case,
    // 23:59:59.80 read under a stamp of 00:00:00.10 counts as the day before, 0.5 s ahead of the
    // ping.
    return {
        {"a ping between two fixes waits for the second and is interpolated",
         {{'f', 0, "20240102 10:00:00.00", "100000.00", 60.0, 5.0},
          {'p', 1, "20240102 10:00:00.25"},
          {'f', 0, "20240102 10:00:00.30", "100001.00", 60.4, 5.8, nullptr, {1}}},
         {},
         {{1, true, 60.1, 5.2, 0.25, true}}},
        {"a ping after the last fix waits until the record time is 2 s past it",
         {{'f', 0, "20240102 10:00:00.00", "100000.00", 60.0, 5.0},
          {'p', 1, "20240102 10:00:01.50"},
          {'p', 2, "20240102 10:00:03.00"},
          {'p', 3, "20240102 10:00:03.60", nullptr, 0, 0, nullptr, {1}}},
         {2, 3},
         {{1, true, 60.0, 5.0, 1.5, false}, {2, false}, {3, false}}},
        {"a fix logged after the ping but taken before it is the fix before",
         {{'f', 0, "20240102 10:00:00.00", "095958.00", 59.0, 4.0},
          {'p', 1, "20240102 10:00:01.00"},
          {'f', 0, "20240102 10:00:01.10", "100000.50", 60.0, 5.0},
          {'f', 0, "20240102 10:00:01.90", "100001.50", 61.0, 6.0, nullptr, {1}}},
         {},
         {{1, true, 60.5, 5.5, 0.5, true}}},
        {"fixes on both sides but one more than 2 s away: the recent fix before",
         {{'f', 0, "20240102 10:00:00.00", "100000.00", 60.0, 5.0},
          {'p', 1, "20240102 10:00:01.00"},
          {'f', 0, "20240102 10:00:03.50", "100003.50", 61.0, 6.0, nullptr, {1}}},
         {},
         {{1, true, 60.0, 5.0, 1.0, false}}},
        {"across midnight: a fix of 23:59:59.80 read after the stamp turned to the next day",
         {{'f', 0, "20240102 00:00:00.10", "235959.80", 60.0, 5.0},
          {'p', 1, "20240102 00:00:00.30"},
          {'f', 0, "20240102 00:00:01.00", "000000.80", 61.0, 6.0, nullptr, {1}}},
         {},
         {{1, true, 60.5, 5.5, 0.5, true}}},
        {"across midnight: a ping of 23:59:59.90 and the fix after it at 00:00:00.40",
         {{'f', 0, "20240101 23:59:59.50", "235959.40", 60.0, 5.0},
          {'p', 1, "20240101 23:59:59.90"},
          {'f', 0, "20240102 00:00:00.45", "000000.40", 61.0, 6.0, nullptr, {1}}},
         {},
         {{1, true, 60.5, 5.5, 0.5, true}}},
        {"no record stamp yet: the fix is placed on its RMC date",
         {{'f', 0, nullptr, "100000.00", 60.0, 5.0, "020124"},
          {'p', 1, "20240102 10:00:00.50"}},
         {1},
         {{1, true, 60.0, 5.0, 0.5, false}}},
        {"a fix without a time of day places no ping",
         {{'f', 0, "20240102 10:00:00.00", nullptr, 60.0, 5.0}, {'p', 1, "20240102 10:00:00.10"}},
         {1},
         {{1, false}}},
        {"a ping without a stamp of its own takes the newest fix's time, and waits in line",
         {{'p', 1, nullptr, nullptr, 0, 0, nullptr, {1}},  // no fix yet: no time, no position
          {'f', 0, "20240102 10:00:00.00", "100000.00", 60.0, 5.0},
          {'p', 2, "20240102 10:00:00.50"},
          {'p', 3, nullptr},
          {'f', 0, "20240102 10:00:01.00", "100001.00", 61.0, 6.0, nullptr, {2, 3}}},
         {},
         {{1, false}, {2, true, 60.5, 5.5, 0.5, true}, {3, true, 60.0, 5.0, 0.0, true}}},
        {"past the bound the oldest leaves with the fix known so far",
         {{'f', 0, "20240102 10:00:00.00", "100000.00", 60.0, 5.0},
          {'p', 1, "20240102 10:00:00.50"},
          {'p', 2, "20240102 10:00:00.50"},
          {'p', 3, "20240102 10:00:00.50", nullptr, 0, 0, nullptr, {1}},
          {'f', 0, "20240102 10:00:01.00", "100001.00", 61.0, 6.0, nullptr, {2, 3}}},
         {},
         {{1, true, 60.0, 5.0, 0.5, false},
          {2, true, 60.5, 5.5, 0.5, true},
          {3, true, 60.5, 5.5, 0.5, true}},
         2},
    };
}

TEST(PingPositionerRules, WhenAndWithWhatEachPingLeaves)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        std::vector<ExportPing> out;
        std::vector<int> numbers;
        // The sink gathers each handed-on ping in order, plus its number for the per-event check;
        // the test never sets row, and each ping must reach the sink with row still null.
        PingPositioner positioner(
            [&](const ExportPing& ping) {
                out.push_back(ping);
                numbers.push_back(ping.params->Ping);
                EXPECT_EQ(ping.row, nullptr);
            },
            c.maxHeld);
        DeviceParamsRecord params;
        for (size_t i = 0; i < c.events.size(); ++i) {
            SCOPED_TRACE("event " + std::to_string(i));
            const Event& e = c.events[i];
            // Cleared before each event, so `numbers` holds only the pings that this event handed
            // on.
            numbers.clear();
            if (e.kind == 'p') {
                params.Ping = e.number;
                ExportPing ping;
                ping.sequence = e.number;
                ping.params = &params;
                ping.utc = Stamp(e.stamp);
                // A ping without a stamp gets no utc and stamped false; in the stamp-less case
                // ping 3 therefore takes the newest fix's time, 10:00:00.00, sits on that fix with
                // age 0, and leaves after ping 2.
                ping.stamped = e.stamp != nullptr;
                positioner.Ping(ping);
            } else {
                GpsFix fix;
                fix.latitude = e.lat;
                fix.longitude = e.lon;
                // -1 marks a fix with no time of day, which the "no time of day" case expects to
                // place no ping.
                fix.utcSeconds = e.fixTime ? TimeOfDay(e.fixTime) : -1.0;
                if (e.date) {
                    const std::string d = e.date;
                    // "020124" gives day 2, month 1 and year 2024; this is used in the case where
                    // no record stamp has been read yet.
                    fix.dateDay = std::stoi(d.substr(0, 2));
                    fix.dateMonth = std::stoi(d.substr(2, 2));
                    fix.dateYear = 2000 + std::stoi(d.substr(4, 2));
                }
                positioner.Fix(fix, Stamp(e.stamp));
            }
            EXPECT_EQ(numbers, e.released);
        }
        numbers.clear();
        // Finish hands on every ping still held; atFinish lists them in order, and none may be
        // left waiting.
        positioner.Finish();
        EXPECT_EQ(numbers, c.atFinish);
        EXPECT_EQ(positioner.Waiting(), 0u);

        ASSERT_EQ(out.size(), c.pings.size());
        for (size_t i = 0; i < out.size(); ++i) {
            SCOPED_TRACE("ping " + std::to_string(c.pings[i].number));
            const Expected& x = c.pings[i];
            // A mismatch ends the test here, so an absent position is never dereferenced below.
            ASSERT_EQ(out[i].position.has_value(), x.positioned);
            if (!x.positioned)
                continue;
            EXPECT_NEAR(out[i].position->latitude, x.lat, 1e-9);
            EXPECT_NEAR(out[i].position->longitude, x.lon, 1e-9);
            EXPECT_NEAR(out[i].position->fixAge, x.age, 1e-6);
            EXPECT_EQ(out[i].position->interpolated, x.interpolated);
        }
    }
}

}  // namespace
