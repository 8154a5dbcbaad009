// A live ping's time of day (the echogram's clock labels, the pointer
// readout) and an event mark's local time follow the data log's "#TimeLocal"
// rule, local standard time (UTC minus the system's standard-time bias), so
// a live ping shows the time its played-back record will show.

#include <time.h>

#include <regex>
#include <string>

#include "IntakeFixture.h"
#include "logging/TimeStamp.h"
#include "support/ScopedTimeZone.h"

namespace {

// Seconds from `from` forward to `to` on the clock of one day.
int64_t ForwardOnTheDay(int64_t from, int64_t to)
{
    return (((to - from) % 86400) + 86400) % 86400;
}

}  // namespace

TEST_F(IntakeTest, LivePingAndEventMarkTimesAreLocalStandardTime)
{
    const struct {
        const char* zone;
        int64_t east;  // seconds local standard time is ahead of UTC
    } zones[] = {
        {"UTC0", 0},
        {"XST-1", 3600},
        {"XST+5", -5 * 3600},
        // Summer time all year round: standard time still leaves it out.
        {"XST-5:30XDT,J1/0,J365/25", 5 * 3600 + 1800},
    };
    for (const auto& z : zones) {
        const ScopedTimeZone zone(z.zone);
        const int64_t before = ReadWallClock().seconds + z.east;
        FeedAll({"#Threshold,% 50", "#Range,m 10", "##DataStart", "5", "700", "300", "##DataEnd"});
        dlg.PlaceEventMark();
        const int64_t after = ReadWallClock().seconds + z.east;

        const double ping = dlg.Pings().InfoOf(RowIndex(dlg.Intake().LastPing() - 1)).secondsOfDay;
        ASSERT_GE(ping, 0.0) << z.zone;
        EXPECT_LE(ForwardOnTheDay(before, static_cast<int64_t>(ping)), after - before) << z.zone;

        const std::string console = dlg.ConsoleText();
        std::smatch mark;
        const std::string last = console.substr(console.rfind(">> Event mark"));
        ASSERT_TRUE(std::regex_search(last, mark,
                                      std::regex(R"(, (\d{4})-(\d\d)-(\d\d) (\d\d):(\d\d):(\d\d), )")))
            << last;
        tm broken{};
        broken.tm_year = std::stoi(mark[1]) - 1900;
        broken.tm_mon = std::stoi(mark[2]) - 1;
        broken.tm_mday = std::stoi(mark[3]);
        broken.tm_hour = std::stoi(mark[4]);
        broken.tm_min = std::stoi(mark[5]);
        broken.tm_sec = std::stoi(mark[6]);
        const int64_t marked = ::timegm(&broken);
        EXPECT_GE(marked, before) << z.zone << ": " << last;
        EXPECT_LE(marked, after) << z.zone << ": " << last;
    }
}
