// The pelagrix-export program: a batch with bad inputs keeps going, names
// each bad file on stderr and says so in its exit status; the sample log
// gives its tables, track and image; usage errors and --version.

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "LogText.h"
#include "support/TestPaths.h"
#include "support/TextLines.h"

using namespace logtext;

namespace {

struct ToolRun {
    int status = -1;
    std::string err;
};

// The status stays -1 when the exporter does not finish within 60 s or does not exit normally; a
// timeout also records a test failure.
ToolRun Export(const QStringList& args)
{
    const char* build = std::getenv("PELAGRIX_BUILD_DIR");
    QProcess p;
    p.start(QString(build ? build : ".") + "/pelagrix-export", args);
    ToolRun run;
    if (!p.waitForFinished(60000)) {
        ADD_FAILURE() << "pelagrix-export did not finish: " << p.errorString().toStdString();
        return run;
    }
    run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.err = p.readAllStandardError().toStdString();
    return run;
}

TEST(ExportTool, BadInputsDoNotStopTheBatch)
{
    QTemporaryDir dir;
    const std::string d = dir.path().toStdString();
    ASSERT_TRUE(WriteFile(d + "/good.log", Header() + Ping({})));
    ASSERT_TRUE(WriteFile(d + "/junk.log", std::string(3000, '\x01') + "\xff\xfe\n"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.log"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("out"));

    // Three bad inputs come before the good one: a missing file, a file of control bytes, and a
    // directory named like a log.
    const ToolRun run = Export({"--quiet", "--out", dir.path() + "/out", dir.path() + "/missing.log",
                            dir.path() + "/junk.log", dir.path() + "/folder.log",
                            dir.path() + "/good.log"});
    // Exit status 1 reports a failed input, and stderr holds exactly one line per bad input, in
    // argument order.
    EXPECT_EQ(run.status, 1);
    const std::vector<std::string> lines = SplitLines(run.err);
    ASSERT_EQ(lines.size(), 3u) << run.err;
    EXPECT_NE(lines[0].find("missing.log: not converted: cannot read: No such file"), std::string::npos);
    EXPECT_NE(lines[1].find("junk.log: not converted: not a data log"), std::string::npos);
    EXPECT_NE(lines[2].find("folder.log: not converted: cannot read: is a directory"), std::string::npos);

    // The good file after them is converted; nothing else is in the folder.
    const QStringList written = QDir(dir.path() + "/out").entryList(QDir::Files, QDir::Name);
    // With no format options the good log gives the ping table and two GeoJSON files. Its table
    // has a header and one row for its single ping.
    EXPECT_EQ(written, QStringList({"good.pings.csv", "good.pings.geojson", "good.track.geojson"}));
    EXPECT_EQ(SplitLines(ReadFile(d + "/out/good.pings.csv")).size(), 2u);

    // Without --out the outputs are written beside the input.
    EXPECT_EQ(Export({"--quiet", dir.path() + "/good.log"}).status, 0);
    EXPECT_TRUE(Exists(d + "/good.pings.csv"));
}

TEST(ExportTool, SampleLogGivesTablesTrackAndImage)
{
    const std::string sample = SourceDir() + "/examples/sample-fixed500-gps.log";
    ASSERT_TRUE(Exists(sample)) << sample;
    QTemporaryDir dir;
    const ToolRun run = Export({"--png", "--gpx", "--geojson", "--samples", "--out", dir.path(),
                            QString::fromStdString(sample)});
    EXPECT_EQ(run.status, 0) << run.err;
    // The sample ends on a complete ping: nothing to warn about.
    EXPECT_EQ(run.err.find("incomplete"), std::string::npos) << run.err;

    const std::string base = dir.path().toStdString() + "/sample-fixed500-gps";
    const std::vector<std::string> rows = SplitLines(ReadFile(base + ".pings.csv"));
    const std::string log = ReadFile(sample);
    size_t complete = 0;
    // Each ##DataEnd in the log ends a complete ping, and the table must hold one row per complete
    // ping plus its header.
    for (size_t at = log.find("##DataEnd"); at != std::string::npos; at = log.find("##DataEnd", at + 1))
        ++complete;
    ASSERT_GT(complete, 100u);
    ASSERT_EQ(rows.size(), complete + 1);
    std::set<std::string> positions;
    for (size_t i = 1; i < rows.size(); ++i) {
        // ping,kind,local,utc,latitude,longitude,... : every position filled.
        const std::string& row = rows[i];
        size_t field = 0;
        // Skipping four commas lands on the fifth column, the latitude. The text kept in the set
        // runs through the longitude, up to the comma after it.
        for (int k = 0; k < 4; ++k)
            field = row.find(',', field) + 1;
        EXPECT_NE(row[field], ',') << row;
        EXPECT_EQ(row.substr(field, 3), "60.") << row;
        const size_t end = row.find(',', row.find(',', field) + 1);
        positions.insert(row.substr(field, end - field));
    }
    // Five pings a second between fixes a second apart: each ping has a
    // position of its own, not the newest fix's.
    EXPECT_EQ(positions.size(), complete);
    // A header row, then a row per sample: 500 for each ping.
    EXPECT_EQ(SplitLines(ReadFile(base + ".samples.csv")).size(), complete * 500 + 1);
    EXPECT_TRUE(Exists(base + ".track.geojson"));
    EXPECT_TRUE(Exists(base + ".track.gpx"));
    const QImage image(QString::fromStdString(base + ".echogram.png"));
    // The test expects a height of 488 and a width greater than the number of pings.
    EXPECT_EQ(image.height(), 488);
    EXPECT_GT(image.width(), static_cast<int>(complete));
}

TEST(ExportTool, TheFileLineCountsThePingsLeftOut)
{
    QTemporaryDir dir;
    const std::string d = dir.path().toStdString();
    EchoPing cut;
    cut.number = 2;
    EchoPing wrong;
    wrong.number = 3;
    wrong.headerSamples = 9;
    std::string second = Ping(cut);
    second.insert(second.find("200\r\n"), "#DataGap 77 bytes discarded\r\n");
    ASSERT_TRUE(WriteFile(d + "/gaps.log", Header() + Ping({}) + second + Ping(wrong)));
    const ToolRun run = Export({dir.path() + "/gaps.log"});
    // These problems do not fail the run. Without --quiet, stderr has a line for each problem and
    // then a summary line for the file.
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = SplitLines(run.err);
    ASSERT_EQ(lines.size(), 3u) << run.err;
    EXPECT_NE(lines[0].find("ping 2 cut by a data gap (77 bytes"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("ping 3 has 3 samples, its header says 9; exported"), std::string::npos)
        << lines[1];
    EXPECT_NE(lines[2].find("gaps.log: 2 pings; not exported: 1 cut by data gaps; 1 with a sample "
                            "count their header does not give"),
              std::string::npos)
        << lines[2];
}

TEST(ExportTool, UsageErrorsAndVersion)
{
    // Usage errors exit with 2: no arguments, a palette or scale value not accepted, an unknown
    // option, --out with no value, a value given to --quiet, and --height=99.
    EXPECT_EQ(Export({}).status, 2);
    EXPECT_EQ(Export({"--palette", "blue", "x.log"}).status, 2);
    EXPECT_EQ(Export({"--scale", "log", "x.log"}).status, 2);
    EXPECT_EQ(Export({"--bogus", "x.log"}).status, 2);
    EXPECT_EQ(Export({"x.log", "--out"}).status, 2);
    EXPECT_EQ(Export({"--quiet=yes", "x.log"}).status, 2);
    EXPECT_EQ(Export({"--height=99", "x.log"}).status, 2);
    const char* build = std::getenv("PELAGRIX_BUILD_DIR");
    QProcess p;
    p.start(QString(build ? build : ".") + "/pelagrix-export", {"--version"});
    ASSERT_TRUE(p.waitForFinished(30000));
    // --version writes to standard output, and the test checks for the program name followed by a
    // space and for the text "2.".
    const std::string out = p.readAllStandardOutput().toStdString();
    EXPECT_NE(out.find("pelagrix-export "), std::string::npos) << out;
    EXPECT_NE(out.find("2."), std::string::npos) << out;
}

}  // namespace
