// The event marks of the events file beside a data log in its exports: the
// mark columns of the pings table, the marks as points of their own GeoJSON
// file and as GPX waypoints before the track, a bad events file told once
// and left out, and the file that holds the GPX track until the waypoints
// are known.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "LogText.h"
#include "ExportChecks.h"
#include "export/ExportJob.h"
#include "export/SpoolFile.h"
#include "logging/EventMarks.h"
#include "support/TextLines.h"

using namespace logtext;

namespace {

EventMark Mark(int number, int32_t ping, const std::string& text)
{
    EventMark m;
    m.number = number;
    m.localTime = "2024-01-02 03:04:04";
    m.utcTime = "2024-01-02 02:04:04";
    m.ping = ping;
    m.text = text;
    return m;
}

// The rows of a pings table without their line ends.
std::vector<std::string> PingRows(const std::string& path)
{
    std::vector<std::string> rows;
    for (std::string line : SplitLines(ReadFile(path))) {
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        rows.push_back(line);
    }
    return rows;
}

// Three pings without GPS: marks have a place only of their own.
std::string ThreePings()
{
    std::string log = Header();
    for (int n = 1; n <= 3; ++n) {
        EchoPing p;
        p.number = n;
        log += Ping(p);
    }
    return log;
}

TEST(ExportEvents, EachPingRowEndsWithItsMarks)
{
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString() + "/in";
    ASSERT_TRUE(WriteFile(base + ".log", ThreePings()));
    ProblemTexts quiet;
    ASSERT_TRUE(ExportDataLog(base + ".log", {}, quiet).ok);
    // Without an events file: the columns are there, empty.
    std::vector<std::string> plain = PingRows(base + ".pings.csv");
    ASSERT_EQ(plain.size(), 4u);
    EXPECT_EQ(plain[0],
              "ping,kind,time_local,time_utc,latitude,longitude,fix_age_s,altitude_m,temperature_c,"
              "pitch_deg,roll_deg,range_m,samples,gain_db,tvg_mode,tvg_slope,threshold_pct,device_id,"
              "event,event_text");
    for (std::string& row : plain) {
        if (&row == &plain[0])
            continue;
        ASSERT_EQ(row.substr(row.size() - 2), ",,") << row;
        row.resize(row.size() - 2);
    }

    struct Case {
        std::string name;
        std::vector<EventMark> marks;
        std::vector<std::string> ends;  // "event,event_text" of pings 1 to 3
    };
    EventMark placed = Mark(1, 2, "own place, no GPS needed");
    placed.latitude = 60.25;
    placed.longitude = 5.5;
    const std::vector<Case> cases = {
        {"one mark", {Mark(1, 2, "net down")}, {",", "1,net down", ","}},
        {"two marks on one ping, in the file's order",
         {Mark(2, 3, "b"), Mark(1, 1, "x"), Mark(3, 3, "a")},
         {"1,x", ",", "2;3,b;a"}},
        {"a text with a comma and a quote",
         {Mark(4, 1, "buoy, red \"B3\"")},
         {"4,\"buoy, red \"\"B3\"\"\"", ",", ","}},
        {"a text with line breaks stays on the ping's line",
         {Mark(1, 3, "line one\r\nline two\nthree")},
         {",", ",", "1,line one line two three"}},
        {"a mark whose ping is not in the log",
         {Mark(1, 99, "lost"), Mark(2, 1, "")},
         {"2,", ",", ","}},
        {"notes a spreadsheet would run are guarded, numbers stay numbers",
         {Mark(1, 1, "=cmd|' /C calc'!A0"), Mark(2, 2, "-2+3"), Mark(3, 3, "-2.5")},
         {"1,'=cmd|' /C calc'!A0", "2,'-2+3", "3,-2.5"}},
        {"control bytes are dropped",
         {Mark(1, 1, std::string("a\0b\x1b[2Jc", 8)), Mark(2, 2, "\x1b@SUM(1+1)")},
         {"1,ab[2Jc", "2,'@SUM(1+1)", ","}},
        {"a mark with its own place", {placed}, {",", "1,\"own place, no GPS needed\"", ","}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteFile(base + ".events.csv", EventsCsv(c.marks)));
        ProblemTexts observer;
        const ExportResult result = ExportDataLog(base + ".log", {}, observer);
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_TRUE(observer.problems.empty()) << observer.problems[0];
        const std::vector<std::string> rows = PingRows(base + ".pings.csv");
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[0], plain[0]);
        for (size_t i = 1; i <= 3; ++i)
            EXPECT_EQ(rows[i], plain[i] + "," + c.ends[i - 1]);
        // Points only for marks with a place: here only one of their own.
        const bool points = c.marks[0].latitude.has_value();
        EXPECT_EQ(Exists(base + ".events.geojson"), points);
        EXPECT_EQ(result.written.size(), points ? 4u : 3u);
    }
}

// An events file left by an earlier export is written again, empty, once
// no mark has a place (the marks changed, or their file is gone): its old
// points are no longer the log's marks.
TEST(ExportEvents, AnEarlierEventsFileDoesNotOutliveItsMarks)
{
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString() + "/in";
    ASSERT_TRUE(WriteFile(base + ".log", ThreePings()));
    EventMark placed = Mark(1, 2, "placed");
    placed.latitude = 60.25;
    placed.longitude = 5.5;
    const struct {
        const char* name;
        std::vector<EventMark> marks;  // empty: no events file
        int points;
    } steps[] = {
        {"a mark with a place", {placed}, 1},
        {"the mark without its place", {Mark(1, 2, "no place")}, 0},
        {"the events file removed", {}, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.marks.empty())
            ASSERT_EQ(std::remove((base + ".events.csv").c_str()), 0);
        else
            ASSERT_TRUE(WriteFile(base + ".events.csv", EventsCsv(step.marks)));
        ProblemTexts observer;
        const ExportResult result = ExportDataLog(base + ".log", {}, observer);
        ASSERT_TRUE(result.ok) << result.error;
        ASSERT_TRUE(Exists(base + ".events.geojson"));
        EXPECT_EQ(FeaturesOf(base + ".events.geojson").size(), step.points);
        EXPECT_EQ(result.written.size(), 4u);
    }
    // A log exported for the first time without placed marks gets no file.
    ASSERT_TRUE(WriteFile(base + "2.log", ThreePings()));
    ProblemTexts observer;
    ASSERT_TRUE(ExportDataLog(base + "2.log", {}, observer).ok);
    EXPECT_FALSE(Exists(base + "2.events.geojson"));
}

// Fixes at 02:04:04 and 02:04:05: ping 1 lies between them, ping 2 a
// second after the second, ping 3 has no position.
std::string LogWithFixes()
{
    EchoPing first;
    first.utcStamp = "20240102 02:04:04.50";
    EchoPing second;
    second.number = 2;
    second.utcStamp = "20240102 02:04:06.00";
    EchoPing third = second;
    third.number = 3;
    third.utcStamp = "20240102 02:04:09.00";
    return Header() + Gga(4, "6023.4000", "00519.0000") + Ping(first) +
           Gga(5, "6023.5000", "00519.2000") + Ping(second) + Ping(third);
}

constexpr double kPing1Lat = 60 + 23.45 / 60;
constexpr double kPing1Lon = 5 + 19.1 / 60;
// UTF-8 as the program writes notes, and a Latin-1 byte from an editor.
const std::string kNote = "B\xc3\xb8ye & <r\xc3\xb8""d>, \"B3\" caf\xe9";
const QString kNoteRead = QString::fromUtf8("B\xc3\xb8ye & <r\xc3\xb8""d>, \"B3\" caf\xc3\xa9");

// Mark 1 takes ping 1's interpolated place, mark 2 its own (ping 3 has
// none), marks 3 and 4 have no place: ping 3 has none, ping 77 is not there.
std::vector<EventMark> PlacedAndUnplacedMarks()
{
    EventMark m1 = Mark(1, 1, kNote);
    m1.altitudeM = 5.25;
    EventMark m2 = Mark(2, 3, "");
    m2.utcTime.clear();
    m2.latitude = 60.5;
    m2.longitude = -5.25;
    return {m1, m2, Mark(3, 3, "no place"), Mark(4, 77, "not logged")};
}

TEST(ExportEvents, MarksWithAPlaceAreGeoJsonPointsAndGpxWaypoints)
{
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString() + "/t";
    ASSERT_TRUE(WriteFile(base + ".log", LogWithFixes()));
    ASSERT_TRUE(WriteFile(base + ".events.csv", EventsCsv(PlacedAndUnplacedMarks())));
    ExportOptions options;
    options.gpx = true;
    ProblemTexts observer;
    const ExportResult result = ExportDataLog(base + ".log", options, observer);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(observer.problems.empty());

    const QJsonArray points = FeaturesOf(base + ".events.geojson");
    ASSERT_EQ(points.size(), 2);
    struct Expected {
        double lon, lat;
        int number, ping;
        QJsonValue utc, altitude;
        QString text;
    };
    const Expected expected[] = {
        {kPing1Lon, kPing1Lat, 1, 1, "2024-01-02T02:04:04Z", 5.25, kNoteRead},
        {-5.25, 60.5, 2, 3, QJsonValue(), QJsonValue(), ""},
    };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QJsonObject point = points[i].toObject();
        EXPECT_EQ(point["geometry"].toObject()["type"].toString(), "Point");
        const QJsonArray at = point["geometry"].toObject()["coordinates"].toArray();
        EXPECT_NEAR(at[0].toDouble(), expected[i].lon, 1e-8);
        EXPECT_NEAR(at[1].toDouble(), expected[i].lat, 1e-8);
        const QJsonObject props = point["properties"].toObject();
        EXPECT_EQ(props.keys(), QStringList({"altitude_m", "local_time", "number", "ping", "text",
                                             "utc_time"}));
        EXPECT_EQ(props["number"].toInt(), expected[i].number);
        EXPECT_EQ(props["ping"].toInt(), expected[i].ping);
        EXPECT_EQ(props["local_time"].toString(), "2024-01-02T03:04:04");
        EXPECT_EQ(props["utc_time"], expected[i].utc);
        EXPECT_EQ(props["altitude_m"], expected[i].altitude);
        EXPECT_EQ(props["text"].toString(), expected[i].text);
    }
    // The marks without a place are still in the pings table.
    const std::vector<std::string> rows = PingRows(base + ".pings.csv");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3].substr(rows[3].size() - 14), ",2;3,;no place");

    // GPX: the waypoints first, as the schema wants them, then the track
    // with its points as without marks.
    QXmlStreamReader xml(QByteArray::fromStdString(ReadFile(base + ".track.gpx")));
    struct Waypoint {
        double lat = 0, lon = 0;
        QStringList children;
        QMap<QString, QString> text;
    };
    QStringList top;  // the children of <gpx>
    std::vector<Waypoint> waypoints;
    int trackPoints = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        if (name == "wpt" || name == "trk")
            top << name;
        if (name == "trkpt")
            ++trackPoints;
        if (name == "wpt") {
            waypoints.push_back({xml.attributes().value("lat").toDouble(),
                                 xml.attributes().value("lon").toDouble(), {}, {}});
        } else if (!waypoints.empty() && top.size() == static_cast<qsizetype>(waypoints.size())) {
            waypoints.back().children << name;
            waypoints.back().text[name] = xml.readElementText();
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(top.join(' ').toStdString(), "wpt wpt trk");
    EXPECT_EQ(trackPoints, 2);
    ASSERT_EQ(waypoints.size(), 2u);
    EXPECT_NEAR(waypoints[0].lat, kPing1Lat, 1e-8);
    EXPECT_NEAR(waypoints[0].lon, kPing1Lon, 1e-8);
    EXPECT_EQ(waypoints[0].children.join(' ').toStdString(), "time name cmt desc");
    EXPECT_EQ(waypoints[0].text["time"], "2024-01-02T02:04:04Z");
    EXPECT_EQ(waypoints[0].text["name"], "1");
    EXPECT_EQ(waypoints[0].text["desc"], kNoteRead);
    EXPECT_EQ(waypoints[0].text["cmt"], kNoteRead);
    // No UTC time and no text: a name only.
    EXPECT_EQ(waypoints[1].children.join(' ').toStdString(), "name");
    EXPECT_EQ(waypoints[1].text["name"], "2");
    EXPECT_NEAR(waypoints[1].lat, 60.5, 1e-8);
    EXPECT_NEAR(waypoints[1].lon, -5.25, 1e-8);
}

// Each bad events file: one problem naming it and why, and every output of
// the log as without marks, even a good mark before the bad line.
TEST(ExportEvents, ABadEventsFileIsToldOnceAndLeftOut)
{
    const std::string good = EventsCsv({Mark(1, 1, "good")});
    struct Case {
        std::string name;
        std::function<void(const std::string& path)> make;
        std::string why;
    };
    const std::vector<Case> cases = {
        {"a line that is no mark after a good one",
         [&](const std::string& path) {
             ASSERT_TRUE(WriteFile(path, good + "2,2024-01-02 03:04:05,,x1,,,,\r\n"));
         },
         ": line 3: the ping number \"x1\" is not a whole number; exported without event marks"},
        {"another table",
         [](const std::string& path) { ASSERT_TRUE(WriteFile(path, "a,b,c\r\n1,2,3\r\n")); },
         ": line 1: not the events header"},
        {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); },
         ": is a folder; exported without event marks"},
        {"a named pipe (nothing waits for a writer)",
         [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         ": is not a regular file"},
        {"far too large to be one",
         [&](const std::string& path) {
             ASSERT_TRUE(WriteFile(path, good));
             std::filesystem::resize_file(path, 17u << 20);
         },
         ": larger than 16 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const std::string base = dir.path().toStdString() + "/in";
        ASSERT_TRUE(WriteFile(base + ".log", LogWithFixes()));
        c.make(base + ".events.csv");
        ExportOptions options;
        options.gpx = true;
        options.geojson = true;
        ProblemTexts observer;
        const ExportResult result = ExportDataLog(base + ".log", options, observer);
        ASSERT_TRUE(result.ok) << result.error;
        ASSERT_EQ(observer.problems.size(), 1u);
        EXPECT_EQ(observer.problems[0].rfind("events file " + base + ".events.csv" + c.why, 0), 0u)
            << observer.problems[0];
        const std::vector<std::string> rows = PingRows(base + ".pings.csv");
        ASSERT_EQ(rows.size(), 4u);
        for (size_t i = 1; i < rows.size(); ++i)
            EXPECT_EQ(rows[i].substr(rows[i].size() - 2), ",,") << rows[i];
        EXPECT_EQ(result.written,
                  std::vector<std::string>({base + ".pings.csv", base + ".track.geojson",
                                            base + ".pings.geojson", base + ".track.gpx"}));
        const std::string gpx = ReadFile(base + ".track.gpx");
        EXPECT_EQ(gpx.find("<wpt"), std::string::npos);
        EXPECT_NE(gpx.find("</trkseg></trk>\n</gpx>\n"), std::string::npos);
    }

    // An image alone shows no marks: their file is not read, nothing said.
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString() + "/png";
    ASSERT_TRUE(WriteFile(base + ".log", LogWithFixes()));
    ASSERT_TRUE(WriteFile(base + ".events.csv", "not an events file\r\n"));
    ExportOptions imageOnly;
    imageOnly.png = true;
    imageOnly.pingsCsv = false;
    imageOnly.geojson = false;
    ProblemTexts observer;
    ASSERT_TRUE(ExportDataLog(base + ".log", imageOnly, observer).ok);
    EXPECT_TRUE(observer.problems.empty()) << observer.problems[0];
}

TEST(ExportSpool, GivesBackAllItHeldAndLeavesNoFile)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    struct Memory : TextOutput {
        void Flush() override
        {
            text += m_Buffer;
            m_Buffer.clear();
        }
        std::string text;
    } copy;
    std::string written;
    {
        SpoolFile spool(folder);
        ASSERT_TRUE(spool.Ok()) << spool.Error();
        // More than one flush of text, so some of it is on disk.
        for (int i = 0; written.size() < (3u << 20); ++i) {
            const std::string line = "<trkpt n=\"" + std::to_string(i) + "\"/>\n";
            spool.Buffer() += line;
            written += line;
            spool.FlushIfLarge();
        }
        ASSERT_TRUE(spool.CopyTo(copy));
        copy.Flush();
        EXPECT_TRUE(std::filesystem::is_empty(folder));
    }
    EXPECT_EQ(copy.text.size(), written.size());
    EXPECT_TRUE(copy.text == written);
    EXPECT_TRUE(std::filesystem::is_empty(folder));

    SpoolFile nowhere(folder + "/missing");
    EXPECT_FALSE(nowhere.Ok());
    EXPECT_NE(nowhere.Error().find("No such file"), std::string::npos) << nowhere.Error();
    nowhere.Buffer() += "lost";
    EXPECT_FALSE(nowhere.CopyTo(copy));
}

}  // namespace
