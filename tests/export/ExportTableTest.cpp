// Small data logs through the exporter, each with the exact rows its pings
// and samples tables must hold and the problems it must report.

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogText.h"
#include "export/ExportJob.h"
#include "intake/DataGap.h"
#include "support/TextLines.h"

using namespace logtext;

namespace {

struct Problem {
    int64_t offset;
    std::string text;  // a part of the message
};

struct Case {
    std::string name;
    std::string log;
    std::vector<std::string> rows;     // pings table without its header row
    std::vector<std::string> samples;  // samples table; empty: not checked
    std::vector<Problem> problems;
    bool ok = true;
    std::string error;  // part of the error when not ok
    int simple = -1;
    int64_t gapPings = 0;          // pings the summary counts as cut by a gap
    int64_t sampleCountPings = 0;  // and as having a wrong sample count
};

class RecordingObserver : public ExportObserver {
public:
    void Problem(const std::string&, int64_t offset, const std::string& text) override
    {
        problems.push_back({offset, text});
    }
    std::vector<::Problem> problems;
};

const std::string kGga = "$GPGGA,020404.00,6023.4840,N,00519.3353,E,1,09,0.8,2.1,M,44.5,M,,";
const std::string kRmc = "$GPRMC,020406.50,A,3352.1200,S,15112.6000,W,4.0,38.0,020124,,,A";
const std::string kPingRow1 =
    "1,echo,2024-01-02T03:04:05.06,2024-01-02T02:04:05.06Z,60.39140000,5.32225500,1.06,5.25,12.5,"
    "0.5,-1.5,10,3,6.5,1,1,10,7";
const std::string kPingRow1NoFix =
    "1,echo,2024-01-02T03:04:05.06,2024-01-02T02:04:05.06Z,,,,5.25,12.5,0.5,-1.5,10,3,6.5,1,1,10,7";

EchoPing Second()
{
    EchoPing p;
    p.number = 2;
    p.localStamp = "20240102 03:04:07.00";
    p.utcStamp = "20240102 02:04:07.00";
    p.samples = {5, -7, 1023, 0};
    p.altitude = "6.125";
    return p;
}

EchoPing Third()
{
    EchoPing p;
    p.number = 3;
    return p;
}
const std::string kPingRow3NoFix = "3" + kPingRow1NoFix.substr(1);

// `text` with a gap record of `bytes` inserted before the first `before`.
std::string WithGap(std::string text, const std::string& before, int64_t bytes)
{
    text.insert(text.find(before), DataGapRecord(bytes));
    return text;
}

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    {
        Case c;
        c.name = "echo pings after a GGA fix: the second, 3 s after it, has no position";
        c.log = Header() + Sentence(kGga) + "\r\n\r\n" + Ping({}) + Ping(Second());
        c.rows = {kPingRow1,
                  "2,echo,2024-01-02T03:04:07.00,2024-01-02T02:04:07.00Z,,,,6.125,12.5,0.5,-1.5,10,4,"
                  "6.5,1,1,10,7"};
        c.samples = {"1,100,200,300", "2,5,-7,1023,0"};
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "no GPS: positions empty";
        c.log = Header() + Ping({});
        c.rows = {kPingRow1NoFix};
        c.samples = {"1,100,200,300"};
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "first ping before any fix, second after an RMC fix south and west";
        c.log = Header() + Ping({}) + Sentence(kRmc) + "\r\n\r\n" + Ping(Second());
        c.rows = {kPingRow1NoFix,
                  "2,echo,2024-01-02T03:04:07.00,2024-01-02T02:04:07.00Z,-33.86866667,"
                  "-151.21000000,0.50,6.125,12.5,0.5,-1.5,10,4,6.5,1,1,10,7"};
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "bad checksum: sentence skipped and reported";
        const std::string before = Header();
        c.log = before + BadSentence(kGga) + "\r\n\r\n" + Ping({});
        c.rows = {kPingRow1NoFix};
        c.problems = {{static_cast<int64_t>(before.size()), "bad checksum"}};
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "truncated last ping: not exported, reported where its samples start";
        EchoPing cut = Second();
        cut.complete = false;
        const std::string before = Header() + Ping({});
        const std::string second = Ping(cut);
        c.log = before + second;
        c.rows = {kPingRow1NoFix};
        c.problems = {{static_cast<int64_t>(before.size() + second.find("##DataStart")),
                       "incomplete"}};
        cases.push_back(c);
    }
    {
        // Where the gap falls in ping 2's record: it is dropped whole, the
        // pings around it kept, and the gap's offset named.
        struct Gap {
            const char* where;
            const char* before;  // the gap record goes before this text
            const char* which;   // how the problem names the ping
        };
        for (const Gap& g : {Gap{"among its samples", "-7\r\n", "ping 2 cut"},
                             Gap{"right after its data start", "5\r\n-7", "ping 2 cut"},
                             Gap{"in its header after the range", "#Threshold", "ping 2 cut"},
                             Gap{"in its header before its ping number", "#Ping 2",
                                 "the ping after ping 1 cut"},
                             Gap{"before its data end", "##DataEnd", "ping 2 cut"}}) {
            Case c;
            c.name = std::string("a data gap ") + g.where + " drops ping 2 only";
            const std::string before = Header() + Ping({});
            const std::string second = WithGap(Ping(Second()), g.before, 600);
            c.log = before + second + Ping(Third());
            c.rows = {kPingRow1NoFix, kPingRow3NoFix};
            c.samples = {"1,100,200,300", "3,100,200,300"};
            c.problems = {{static_cast<int64_t>(before.size() + second.find("#DataGap")),
                           std::string(g.which) + " by a data gap (600 bytes discarded"}};
            c.gapPings = 1;
            cases.push_back(c);
        }
    }
    {
        Case c;
        c.name = "a data gap between pings drops nothing";
        c.log = Header() + Ping({}) + DataGapRecord(40) + Ping(Third());
        c.rows = {kPingRow1NoFix, kPingRow3NoFix};
        cases.push_back(c);
    }
    {
        // The gap took ping 2's first lines: what is left of it (the rest of
        // its header, its samples) is no ping.
        Case c;
        c.name = "a data gap that took a ping's start passes over its remains";
        const std::string second = Ping(Second());
        c.log = Header() + Ping({}) + DataGapRecord(300) + second.substr(second.find("#Ping 2")) +
                Ping(Third());
        c.rows = {kPingRow1NoFix, kPingRow3NoFix};
        c.samples = {"1,100,200,300", "3,100,200,300"};
        cases.push_back(c);
    }
    {
        // Recording began inside a ping (its "#Range" seen, no "#DeviceID"
        // yet), and a gap cut it: reading resumes at the next ping's "#Range"
        // and that whole ping is exported, not taken for the cut one.
        Case c;
        c.name = "a data gap in the ping the log began inside keeps the next whole ping";
        const std::string second = Ping(Second());
        const std::string before = Header() + second.substr(second.find("#Range"), second.find("-7\r\n") - second.find("#Range"));
        c.log = before + DataGapRecord(50) + Ping(Third());
        c.rows = {kPingRow3NoFix};
        c.samples = {"3,100,200,300"};
        c.problems = {{static_cast<int64_t>(before.size()), "cut by a data gap (50 bytes"}};
        c.gapPings = 1;
        cases.push_back(c);
    }
    {
        // A gap at the log's start took ping 2's "#DeviceID" line: its header
        // from its time stamps on is left, with its own "#Ping" line before
        // its "#Range". It is no ping: read from its "#Range" on it would be
        // a row with another ping's number and the log's opening time.
        Case c;
        c.name = "a data gap before the log's first #DeviceID passes over the headless ping after it";
        const std::string second = Ping(Second());
        c.log = Header() + DataGapRecord(1000) + second.substr(second.find("#TimeLocal")) + Ping(Third());
        c.rows = {kPingRow3NoFix};
        c.samples = {"3,100,200,300"};
        cases.push_back(c);
    }
    {
        // Recording began inside ping 2, before its "#Range" line: its tail
        // has neither "#DeviceID" nor "#Ping". It is no row of its own (it
        // would be ping 0 at the log's opening time).
        Case c;
        c.name = "the tail of the ping the log began inside is no ping";
        const std::string second = Ping(Second());
        const std::string tail = second.substr(second.find("#Range"));
        c.log = Header() + tail + Ping(Third());
        c.rows = {kPingRow3NoFix};
        c.samples = {"3,100,200,300"};
        c.problems = {{static_cast<int64_t>(Header().size() + tail.find("##DataStart")),
                       "the log began inside this ping"}};
        cases.push_back(c);
    }
    {
        // A stream without "#DeviceID" lines whose pings carry their
        // numbers: its first ping is whole and exported.
        Case c;
        c.name = "a log without #DeviceID lines keeps its first numbered ping";
        const auto withoutDevice = [](std::string ping) {
            return ping.erase(0, ping.find("\r\n") + 2);
        };
        c.log = Header() + withoutDevice(Ping({})) + withoutDevice(Ping(Third()));
        // Without "#DeviceID" lines no ping's own stamps are taken: the
        // rows carry the log's opening time, as before.
        const std::string row = ",echo,2024-01-02T03:00:00.00,2024-01-02T02:00:00.00Z,,,,5.25,12.5,"
                                "0.5,-1.5,10,3,6.5,1,1,10,0";
        c.rows = {"1" + row, "3" + row};
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "a data gap in a ping cut at the end of the file: one problem, not two";
        EchoPing cut = Second();
        cut.complete = false;
        const std::string before = Header() + Ping({});
        const std::string second = WithGap(Ping(cut), "#Threshold", 9);
        c.log = before + second;
        c.rows = {kPingRow1NoFix};
        c.problems = {{static_cast<int64_t>(before.size() + second.find("#DataGap")),
                       "ping 2 cut by a data gap (9 bytes"}};
        c.gapPings = 1;
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "more cut pings than the problem limit: ten named, then the total";
        c.log = Header();
        for (int i = 1; i <= 12; ++i) {
            EchoPing p;
            p.number = i;
            const std::string ping = WithGap(Ping(p), "200\r\n", 5);
            if (i <= 10)
                c.problems.push_back({static_cast<int64_t>(c.log.size() + ping.find("#DataGap")),
                                      "ping " + std::to_string(i) + " cut by a data gap"});
            c.log += ping;
        }
        c.problems.push_back({-1, "12 pings cut by data gaps in all"});
        c.gapPings = 12;
        cases.push_back(c);
    }
    {
        // The header's "#NSamples" counts the "##DataStart" slot or not: 4
        // sample lines make a whole ping for a count of 4 or 5. Any other
        // count still exports the ping with its 4 samples; the log's first
        // such ping is named, later ones only counted.
        struct Count {
            int header;       // of ping 2, with 4 sample lines
            int thirdHeader;  // of ping 3, with 3
            bool off;         // both pings' counts are off
        };
        for (const Count count : {Count{4, 3, false}, Count{5, 4, false}, Count{3, 9, true},
                                  Count{6, 6, true}, Count{2, 1, true}}) {
            Case c;
            c.name = "ping 2 with 4 samples and a header saying " + std::to_string(count.header);
            EchoPing off = Second();
            off.headerSamples = count.header;
            const std::string before = Header() + Ping({});
            const std::string second = Ping(off);
            EchoPing laterOff = Third();
            laterOff.headerSamples = count.thirdHeader;
            c.log = before + second + Ping(laterOff);
            c.rows = {kPingRow1NoFix,
                      "2,echo,2024-01-02T03:04:07.00,2024-01-02T02:04:07.00Z,,,,6.125,12.5,0.5,"
                      "-1.5,10,4,6.5,1,1,10,7",
                      kPingRow3NoFix};
            c.samples = {"1,100,200,300", "2,5,-7,1023,0", "3,100,200,300"};
            if (count.off) {
                c.problems = {{static_cast<int64_t>(before.size() + second.find("##DataStart")),
                               "ping 2 has 4 samples, its header says " +
                                   std::to_string(count.header) + "; exported with its 4"}};
                c.sampleCountPings = 2;
            }
            cases.push_back(c);
        }
    }
    {
        Case c;
        c.name = "every ping sent with one sample line less than its header's count";
        c.log = Header();
        for (int i = 1; i <= 3; ++i) {
            EchoPing p;
            p.number = i;
            p.headerSamples = 4;
            c.log += Ping(p);
            c.rows.push_back(std::to_string(i) + kPingRow1NoFix.substr(1));
            c.samples.push_back(std::to_string(i) + ",100,200,300");
        }
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "last line without line feed is ignored";
        const std::string before = Header() + Ping({});
        c.log = before + "#Ping 9";
        c.rows = {kPingRow1NoFix};
        c.problems = {{static_cast<int64_t>(before.size()), "no line feed"}};
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "over-long line reported once, the pings around it kept";
        const std::string before = Header();
        c.log = before + std::string(2500, 'x') + "\r\n" + Ping({});
        c.rows = {kPingRow1NoFix};
        c.problems = {{static_cast<int64_t>(before.size()), "longer than 999"}};
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "range above 45 m: the samples as received, not the doubled slots";
        EchoPing p;
        p.range = "60.000";
        c.log = Header() + Ping(p);
        c.rows = {"1,echo,2024-01-02T03:04:05.06,2024-01-02T02:04:05.06Z,,,,5.25,12.5,0.5,-1.5,60,3,"
                  "6.5,1,1,10,7"};
        c.samples = {"1,100,200,300"};
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "NMEA altimeter: DBT pings with the range made usable";
        c.log = Header() + Sentence("$SDDBT,16.4,f,5.0,M,2.7,F") +
                Sentence("$SDMTW,9.5,C") + Sentence("$SDDBT,32.8,f,10.5,M,5.4,F");
        c.rows = {"1,nmea,2024-01-02T03:00:00.00,2024-01-02T02:00:00.00Z,,,,5,0,0,0,10,,0,0,0,0,0",
                  "2,nmea,2024-01-02T03:00:00.00,2024-01-02T02:00:00.00Z,,,,10.5,9.5,0,0,10,,0,0,0,0,"
                  "0"};
        cases.push_back(c);
    }
    {
        // With the GPS connected the log writes no ZDA stamp after a depth
        // sentence, but the fixes received since the last ping before it.
        Case c;
        c.name = "NMEA altimeter with GPS: each ping takes the time of the fixes before it";
        c.log = Header() + Sentence("$GPGGA,020001.00,6000.0000,N,00500.0000,E,1,09,0.8,2.1,M,,M,,") +
                "\r\n\r\n" + Sentence("$SDDBT,16.4,f,5.0,M,2.7,F") +
                Sentence("$GPGGA,020001.50,6000.6000,N,00500.6000,E,1,09,0.8,2.1,M,,M,,") +
                "\r\n\r\n" + Sentence("$SDDBT,16.4,f,5.5,M,2.7,F");
        const std::string stamps = "2024-01-02T03:00:00.00,2024-01-02T02:00:00.00Z";
        c.rows = {"1,nmea," + stamps + ",60.00000000,5.00000000,0.00,5,0,0,0,10,,0,0,0,0,0",
                  "2,nmea," + stamps + ",60.01000000,5.01000000,0.00,5.5,0,0,0,10,,0,0,0,0,0"};
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "NMEA altimeter: each DPT ping takes the ZDA stamp written after it";
        c.log = Header() + Sentence("$SDDPT,4.2,0.0") + Sentence("$GPZDA,020405.06,02,01,2024,01,00") +
                Sentence("$SDDPT,5.5,0.0") + Sentence("$GPZDA,233000.50,31,12,2023,-05,-30") +
                Sentence("$SDDPT,6,0.0");
        c.rows = {"1,nmea,2024-01-02T03:04:05.06,2024-01-02T02:04:05.06Z,,,,4.2,0,0,0,10,,0,0,0,0,0",
                  "2,nmea,2023-12-31T18:00:00.50,2023-12-31T23:30:00.50Z,,,,5.5,0,0,0,10,,0,0,0,0,0",
                  // The last one has no stamp after it: it keeps the one before.
                  "3,nmea,2023-12-31T18:00:00.50,2023-12-31T23:30:00.50Z,,,,6,0,0,0,10,,0,0,0,0,0"};
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "simple altimeter, found out from the file";
        c.log = Header() + "12.5\r\n3\r\n-2\r\n150\r\n";
        const std::string stamps = "2024-01-02T03:00:00.00,2024-01-02T02:00:00.00Z";
        c.rows = {"1,simple," + stamps + ",,,,12.5,0,0,0,10,,0,0,0,0,0",
                  "2,simple," + stamps + ",,,,3,0,0,0,10,,0,0,0,0,0",
                  // No bottom: the depth is left empty.
                  "3,simple," + stamps + ",,,,,0,0,0,10,,0,0,0,0,0",
                  "4,simple," + stamps + ",,,,100,0,0,0,10,,0,0,0,0,0"};
        cases.push_back(c);
    }
    {
        // Plain lines that are no number are no readings: bytes that are no
        // data make no empty rows.
        Case c;
        c.name = "simple altimeter: lines that are no number are passed over";
        c.log = Header() + "12.5\r\n7\x93q\xfe\r\nx1\r\n3 m\r\n\x01\x02\r\n";
        c.simple = 1;
        const std::string stamps = "2024-01-02T03:00:00.00,2024-01-02T02:00:00.00Z";
        c.rows = {"1,simple," + stamps + ",,,,12.5,0,0,0,10,,0,0,0,0,0",
                  "2,simple," + stamps + ",,,,3,0,0,0,10,,0,0,0,0,0"};
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "header only: converted, no rows";
        c.log = Header();
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "binary garbage: not a data log";
        std::string junk;
        uint32_t x = 12345;
        for (int i = 0; i < 20000; ++i) {
            x = x * 1103515245u + 12345u;
            junk += static_cast<char>(x >> 24);
        }
        c.log = junk;
        c.ok = false;
        c.error = "not a data log";
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "a file cut before its first ping header: the ping header is evidence";
        std::string log = Header() + Ping({});
        c.log = log.substr(log.find("#DeviceID"));
        c.rows = {kPingRow1NoFix};
        c.samples = {"1,100,200,300"};
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "number lines without header or ping header: not a data log";
        c.log = "12.5\r\n3\r\n-2\r\n150\r\n";
        c.simple = 1;
        c.ok = false;
        c.error = "not a data log";
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "empty file";
        c.ok = false;
        c.error = "empty";
        cases.push_back(c);
    }
    return cases;
}

// The samples table of pings given as "number,value,value,...": its header
// row, then one row per sample.
std::vector<std::string> LongSamples(const std::vector<std::string>& pings)
{
    std::vector<std::string> rows{"ping,sample,value"};
    for (const std::string& ping : pings) {
        std::vector<std::string> fields(1);
        for (char ch : ping) {
            if (ch == ',')
                fields.emplace_back();
            else
                fields.back() += ch;
        }
        for (size_t i = 1; i < fields.size(); ++i)
            rows.push_back(fields[0] + "," + std::to_string(i - 1) + "," + fields[i]);
    }
    return rows;
}

std::vector<std::string> RowsOf(const std::string& text)
{
    std::vector<std::string> rows;
    for (std::string line : SplitLines(text)) {
        EXPECT_TRUE(line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0)
            << "row without CR LF: " << line;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        rows.push_back(line);
    }
    return rows;
}

TEST(ExportTable, EachLogGivesItsRowsAndProblems)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const std::string folder = dir.path().toStdString();
        const std::string input = folder + "/in.log";
        ASSERT_TRUE(WriteFile(input, c.log));

        ExportOptions options;
        options.samplesCsv = true;
        options.simpleAltimeter = c.simple;
        RecordingObserver observer;
        const ExportResult result = ExportDataLog(input, options, observer);

        EXPECT_EQ(result.ok, c.ok) << result.error;
        EXPECT_EQ(result.summary.gapPings, c.gapPings);
        EXPECT_EQ(result.summary.sampleCountPings, c.sampleCountPings);
        if (!c.ok) {
            EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
            // Nothing that looks like an output is left behind.
            EXPECT_FALSE(Exists(folder + "/in.pings.csv"));
            EXPECT_FALSE(Exists(folder + "/in.samples.csv"));
            EXPECT_FALSE(Exists(folder + "/in.track.geojson"));
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
            continue;
        }
        std::vector<std::string> rows = RowsOf(ReadFile(folder + "/in.pings.csv"));
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front().substr(0, 15), "ping,kind,time_");
        rows.erase(rows.begin());
        // Without an events file the mark columns at the end are empty.
        std::vector<std::string> expected = c.rows;
        for (std::string& row : expected)
            row += ",,";
        EXPECT_EQ(rows, expected);
        if (!c.samples.empty()) {
            EXPECT_EQ(RowsOf(ReadFile(folder + "/in.samples.csv")), LongSamples(c.samples));
        }
        // Without the samples table the pings table is the same, its
        // samples column included.
        ExportOptions noSamples = options;
        noSamples.samplesCsv = false;
        RecordingObserver quiet;
        ASSERT_TRUE(ExportDataLog(input, noSamples, quiet).ok);
        std::vector<std::string> again = RowsOf(ReadFile(folder + "/in.pings.csv"));
        again.erase(again.begin());
        EXPECT_EQ(again, expected);

        ASSERT_EQ(observer.problems.size(), c.problems.size());
        for (size_t i = 0; i < c.problems.size(); ++i) {
            EXPECT_EQ(observer.problems[i].offset, c.problems[i].offset);
            EXPECT_NE(observer.problems[i].text.find(c.problems[i].text), std::string::npos)
                << observer.problems[i].text;
        }
    }
}

// The same log split anywhere gives the same rows: the reader holds no
// state in its chunks. Here the file is larger than one read.
TEST(ExportTable, LargeFileAcrossReadChunks)
{
    QTemporaryDir dir;
    const std::string input = dir.path().toStdString() + "/big.LOG";
    std::string log = Header() + Sentence(kGga) + "\r\n\r\n";
    EchoPing p;
    p.samples.assign(700, 33);
    const int count = 800;  // about 3 MB
    for (int i = 1; i <= count; ++i) {
        p.number = i;
        log += Ping(p);
    }
    ASSERT_GT(log.size(), 2u << 20);
    ASSERT_TRUE(WriteFile(input, log));
    RecordingObserver observer;
    ExportOptions options;
    const ExportResult result = ExportDataLog(input, options, observer);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.pings, count);
    EXPECT_TRUE(observer.problems.empty());
    // ".LOG" is dropped from the output names too.
    const std::vector<std::string> rows =
        RowsOf(ReadFile(dir.path().toStdString() + "/big.pings.csv"));
    ASSERT_EQ(rows.size(), static_cast<size_t>(count + 1));
    for (int i = 1; i <= count; ++i)
        EXPECT_EQ(rows[static_cast<size_t>(i)].substr(0, rows[static_cast<size_t>(i)].find(',')),
                  std::to_string(i));
}

TEST(ExportTable, UnreadableInputsAndMissingOutputFolder)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    RecordingObserver observer;
    ExportOptions options;

    ExportResult r = ExportDataLog(folder + "/missing.log", options, observer);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("No such file"), std::string::npos) << r.error;

    r = ExportDataLog(folder, options, observer);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("directory"), std::string::npos) << r.error;

    ASSERT_TRUE(WriteFile(folder + "/a.log", Header() + Ping({})));
    options.outDir = folder + "/nowhere";
    r = ExportDataLog(folder + "/a.log", options, observer);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("does not exist"), std::string::npos) << r.error;

    options.outDir = folder + "/a.log";
    r = ExportDataLog(folder + "/a.log", options, observer);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("a.log is not a folder"), std::string::npos) << r.error;
}

}  // namespace
