// The events file beside a data log: its lines, read back as written (notes
// with commas, quotes and line breaks), its name, and writing it whole.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "logging/EventMarks.h"

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

EventMark Mark(int number, const std::string& text)
{
    EventMark m;
    m.number = number;
    m.localTime = "2026-12-13 19:27:24";
    m.utcTime = "2026-12-13 18:27:24";
    m.ping = 1200 + number;
    m.latitude = 59.9123456;
    m.longitude = -10.75;
    m.altitudeM = 8.234;
    m.text = text;
    return m;
}

TEST(EventMarks, LinesAndTheirReadingBack)
{
    EventMark bare = Mark(2, "");
    bare.latitude.reset();
    bare.longitude.reset();
    bare.altitudeM.reset();
    bare.utcTime.clear();
    const std::vector<EventMark> marks{Mark(1, "buoy, red \"B3\"\nport side"), bare};
    const std::string csv = EventsCsv(marks);
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
              "number,local_time,utc_time,ping,latitude,longitude,altitude_m,text");
    EXPECT_NE(csv.find("\r\n2,2026-12-13 19:27:24,,1202,,,,\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("1,2026-12-13 19:27:24,2026-12-13 18:27:24,1201,59.9123456,-10.7500000,8.234,"
                       "\"buoy, red \"\"B3\"\"\nport side\""),
              std::string::npos)
        << csv;

    const std::vector<EventMark> back = ParseEventsCsv(csv + "not,a,mark\r\n");
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].text, marks[0].text);
    EXPECT_EQ(back[0].ping, 1201);
    EXPECT_DOUBLE_EQ(*back[0].altitudeM, 8.234);
    EXPECT_FALSE(back[1].latitude.has_value());
    EXPECT_FALSE(back[1].altitudeM.has_value());
}

TEST(EventMarks, NameBesideTheLog)
{
    EXPECT_EQ(EventsPathFor("/data/20261213_192724_PelaGrix450kHz_ID_0012.log"),
              "/data/20261213_192724_PelaGrix450kHz_ID_0012.events.csv");
    EXPECT_EQ(EventsPathFor("/data.d/survey"), "/data.d/survey.events.csv");
}

TEST(EventMarks, TheFileIsWrittenWholeAfterEachChange)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("pelagrix-events-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string log = (folder / "a.log").string();

    EventMarkLog events;
    events.Begin(log);
    std::string problem;
    ASSERT_TRUE(events.Add(Mark(1, ""), problem)) << problem;
    ASSERT_TRUE(events.Add(Mark(2, ""), problem)) << problem;
    EXPECT_EQ(events.NextNumber(), 3);
    ASSERT_TRUE(events.SetText(1, "ROV down", problem)) << problem;
    const std::vector<EventMark> read = ParseEventsCsv(ReadAll(events.Path()));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].text, "ROV down");
    EXPECT_FALSE(std::filesystem::exists(events.Path() + ".part"));

    // A folder that is gone: the mark stays, the problem is named.
    EventMarkLog gone;
    gone.Begin((folder / "missing" / "b.log").string());
    EXPECT_FALSE(gone.Add(Mark(1, ""), problem));
    EXPECT_NE(problem.find("b.events.csv"), std::string::npos) << problem;
    EXPECT_EQ(gone.Marks().size(), 1u);

    EventMarkLog shownOnly;
    shownOnly.Begin("");
    EXPECT_TRUE(shownOnly.Add(Mark(1, ""), problem));
    EXPECT_EQ(shownOnly.Path(), "");
    std::filesystem::remove_all(folder);
}

}  // namespace
