// The events file beside a data log: its lines, read back as written (notes
// with commas, quotes and line breaks), the strict reading other programs
// use, its name, and writing it whole.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "logging/EventMarks.h"

namespace {

// Reads in binary mode so the CRLF endings and any bytes inside quoted notes come back exactly as
// they were written.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Builds a mark with every field set; the ping is 1200 plus the number, so each mark's ping is
// distinct (mark 1 gets 1201, mark 2 gets 1202).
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
    // A mark with no position, altitude or UTC time, to show how absent values are written and
    // read.
    EventMark bare = Mark(2, "");
    bare.latitude.reset();
    bare.longitude.reset();
    bare.altitudeM.reset();
    bare.utcTime.clear();
    // The first note holds a comma, doubled-up quotes and a bare LF, so it must be written as a
    // quoted field that spans two physical lines.
    const std::vector<EventMark> marks{Mark(1, "buoy, red \"B3\"\nport side"), bare};
    const std::string csv = EventsCsv(marks);
    // The header is everything before the first CRLF, with the eight column names in the order the
    // rows use.
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
              "number,local_time,utc_time,ping,latitude,longitude,altitude_m,text");
    // Absent optional values and an empty note become empty fields, so the bare mark ends in four
    // commas followed by CRLF.
    EXPECT_NE(csv.find("\r\n2,2026-12-13 19:27:24,,1202,,,,\r\n"), std::string::npos) << csv;
    // Latitude and longitude are written with seven decimals (-10.75 becomes -10.7500000) and
    // altitude as 8.234. Quotes inside the note are doubled, and the LF stays inside the quotes.
    EXPECT_NE(csv.find("1,2026-12-13 19:27:24,2026-12-13 18:27:24,1201,59.9123456,-10.7500000,8.234,"
                       "\"buoy, red \"\"B3\"\"\nport side\""),
              std::string::npos)
        << csv;

    // The lenient reading passes over a trailing line that is no mark instead of rejecting the
    // file, so only the two written marks come back.
    const std::vector<EventMark> back = ParseEventsCsv(csv + "not,a,mark\r\n");
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].text, marks[0].text);
    EXPECT_EQ(back[0].ping, 1201);
    EXPECT_DOUBLE_EQ(*back[0].altitudeM, 8.234);
    EXPECT_FALSE(back[1].latitude.has_value());
    EXPECT_FALSE(back[1].altitudeM.has_value());
}

// Everything EventsCsv writes reads back strictly; any other line makes the
// whole file no marks, with the line named.
TEST(EventMarks, StrictReadingNamesTheFirstLineThatIsNoMark)
{
    EventMark bare = Mark(2, "");
    bare.latitude.reset();
    bare.longitude.reset();
    bare.altitudeM.reset();
    bare.utcTime.clear();
    // Here the note holds CR LF, so the strict reader has to keep a quoted line break byte for
    // byte.
    const std::string written = EventsCsv({Mark(1, "buoy, red \"B3\"\r\nport side"), bare});
    // Three bytes placed before the header and a blank line after the last mark are both accepted
    // without a problem.
    const EventsCsvCheck whole = ParseEventsCsvStrictly("\xef\xbb\xbf" + written + "\r\n");
    EXPECT_EQ(whole.problem, "");
    ASSERT_EQ(whole.marks.size(), 2u);
    EXPECT_EQ(whole.marks[0].text, "buoy, red \"B3\"\r\nport side");
    EXPECT_FALSE(whole.marks[1].latitude.has_value());

    // The header together with its CRLF, reused as the start of most cases below.
    const std::string header = written.substr(0, written.find("\r\n") + 2);
    // The smallest valid mark: number, local time and ping, with every optional field empty.
    const std::string good = "1,2026-12-13 19:27:24,,1201,,,,\r\n";
    struct Case {
        std::string text;
        std::string problem;  // empty: read without one
        size_t marks;
    };
    // Problems name physical lines. A quoted CR LF moves later lines down, so the stray "x" after
    // a two-line note is reported on the fourth line. A value longer than 40 characters is cut to
    // 40 and followed by "..." in the message.
    const std::vector<Case> cases = {
        {"", "", 0},
        {header, "", 0},
        {"\r\n" + header + good + "\n", "", 1},
        {good, "line 1: not the events header", 0},
        {"ping,time\r\n" + good, "line 1: not the events header", 0},
        {header + good + "2,2026-12-13 19:27:25,,1202\r\n", "line 3: 4 fields, 8 expected", 0},
        {header + "\"a\r\nb\",2,3\r\n", "line 2: 3 fields", 0},
        {header + "1,2026-12-13 19:27:24,,1201,,,,\"a\r\nb\"\r\nx\r\n", "line 4: 1 field,", 0},
        {header + "1,2026-12-13 19:27:24,,1201,,,,\"open\r\n", "line 2: a quote is not closed", 0},
        {header + "x,2026-12-13 19:27:24,,1201,,,,\r\n", "line 2: the mark number \"x\"", 0},
        {header + "0,2026-12-13 19:27:24,,1201,,,,\r\n", "the mark number \"0\"", 0},
        {header + "1.5,2026-12-13 19:27:24,,1201,,,,\r\n", "the mark number \"1.5\"", 0},
        {header + "1,13.12.2026 19:27,,1201,,,,\r\n", "the local time \"13.12.2026 19:27\"", 0},
        {header + "1,2026-13-13 19:27:24,,1201,,,,\r\n", "the local time", 0},
        {header + "1,2026-12-13 19:27:24,yesterday,1201,,,,\r\n", "the UTC time \"yesterday\"", 0},
        {header + "1,2026-12-13 19:27:24,,12a,,,,\r\n", "the ping number \"12a\"", 0},
        {header + "1,2026-12-13 19:27:24,,99999999999,,,,\r\n", "the ping number", 0},
        {header + "1,2026-12-13 19:27:24,,1201,91.0,5.0,,\r\n", "the latitude \"91.0\"", 0},
        {header + "1,2026-12-13 19:27:24,,1201,\"59,5\",5.0,,\r\n", "the latitude \"59,5\"", 0},
        {header + "1,2026-12-13 19:27:24,,1201,59.5,nan,,\r\n", "the longitude \"nan\"", 0},
        {header + "1,2026-12-13 19:27:24,,1201,59.5,,,\r\n", "a latitude without a longitude", 0},
        {header + "1,2026-12-13 19:27:24,,1201,,5.0,,\r\n", "a longitude without a latitude", 0},
        {header + "1,2026-12-13 19:27:24,,1201,,,deep,\r\n", "the altitude \"deep\"", 0},
        {header + "1,2026-12-13 19:27:24,,1201,,,," + std::string(100, 'x') + ",\r\n",
         "9 fields", 0},
        {header + "1," + std::string(100, 'y') + ",,1201,,,,\r\n",
         "the local time \"" + std::string(40, 'y') + "...\"", 0},
    };
    // Each problem is matched as a substring, so a case pins only the part of the message it cares
    // about.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const EventsCsvCheck check = ParseEventsCsvStrictly(c.text);
        // An empty expected problem means the reading must report none at all.
        if (c.problem.empty())
            EXPECT_EQ(check.problem, "");
        else
            EXPECT_NE(check.problem.find(c.problem), std::string::npos) << check.problem;
        // Whenever a problem is reported the mark count is zero, because one bad line rejects the
        // whole file.
        EXPECT_EQ(check.marks.size(), c.marks);
    }
}

TEST(EventMarks, NameBesideTheLog)
{
    // The ".log" ending is replaced by ".events.csv".
    EXPECT_EQ(EventsPathFor("/data/20261213_192724_PelaGrix450kHz_ID_0012.log"),
              "/data/20261213_192724_PelaGrix450kHz_ID_0012.events.csv");
    // A path with no extension gets ".events.csv" appended; the dot in the folder name is not
    // taken as an extension.
    EXPECT_EQ(EventsPathFor("/data.d/survey"), "/data.d/survey.events.csv");
}

TEST(EventMarks, TheFileIsWrittenWholeAfterEachChange)
{
    // The process id in the folder name keeps test runs that happen at the same time apart.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("pelagrix-events-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string log = (folder / "a.log").string();

    EventMarkLog events;
    events.Begin(log);
    std::string problem;
    ASSERT_TRUE(events.Add(Mark(1, ""), problem)) << problem;
    ASSERT_TRUE(events.Add(Mark(2, ""), problem)) << problem;
    // After marks 1 and 2 have been added, the next number offered is 3.
    EXPECT_EQ(events.NextNumber(), 3);
    // Changing a note rewrites the whole file, so reading it back from disk shows the new text.
    ASSERT_TRUE(events.SetText(1, "ROV down", problem)) << problem;
    const std::vector<EventMark> read = ParseEventsCsv(ReadAll(events.Path()));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].text, "ROV down");
    // The temporary ".part" file does not outlive a write.
    EXPECT_FALSE(std::filesystem::exists(events.Path() + ".part"));

    // A folder that is gone: the mark stays, the problem is named.
    EventMarkLog gone;
    // The folder does not exist, so writing fails. Add returns false with a problem that names the
    // events file, yet the mark is kept in memory.
    gone.Begin((folder / "missing" / "b.log").string());
    EXPECT_FALSE(gone.Add(Mark(1, ""), problem));
    EXPECT_NE(problem.find("b.events.csv"), std::string::npos) << problem;
    EXPECT_EQ(gone.Marks().size(), 1u);

    EventMarkLog shownOnly;
    // An empty log path keeps marks in memory only: adding succeeds and there is no file path.
    shownOnly.Begin("");
    EXPECT_TRUE(shownOnly.Add(Mark(1, ""), problem));
    EXPECT_EQ(shownOnly.Path(), "");
    std::filesystem::remove_all(folder);
}

TEST(EventMarks, APositionIsTheBoatsForTwoSeconds)
{
    EventMarkLog marks;
    // Before any position has been noted there is nothing to offer.
    EXPECT_FALSE(marks.FreshPosition(0).has_value());
    marks.NotePosition(60.39, 5.32, 10000);
    // A position is still fresh exactly kFreshPositionMs after it was noted and stale one
    // millisecond later.
    const auto fresh = marks.FreshPosition(10000 + EventMarkLog::kFreshPositionMs);
    ASSERT_TRUE(fresh.has_value());
    EXPECT_DOUBLE_EQ(fresh->latitude, 60.39);
    EXPECT_DOUBLE_EQ(fresh->longitude, 5.32);
    EXPECT_FALSE(marks.FreshPosition(10001 + EventMarkLog::kFreshPositionMs).has_value());
}

}  // namespace
