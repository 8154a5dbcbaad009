// pelagrix-export --survey: usage errors, logs that cannot make a survey,
// outputs that would replace a log, and a survey written into the working
// folder with its one-line summary (or none with --quiet).

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "SurveyScene.h"

namespace {

namespace fs = std::filesystem;

// status stays -1 when the tool timed out or did not exit normally, so such a run can never match
// an expected exit code.
struct ToolRun {
    int status = -1;
    std::string err;
};

// Runs pelagrix-export from PELAGRIX_BUILD_DIR, or from the current directory when that is unset,
// with the test folder as working directory so that relative log names and the outputs resolve
// inside it.
ToolRun Export(const QStringList& args, const QString& folder)
{
    const char* build = std::getenv("PELAGRIX_BUILD_DIR");
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(QString(build ? build : ".") + "/pelagrix-export", args);
    ToolRun run;
    // After 60 s the failure is recorded and the default ToolRun comes back with status -1 and an
    // empty err.
    if (!p.waitForFinished(60000)) {
        ADD_FAILURE() << "pelagrix-export did not finish: " << p.errorString().toStdString();
        return run;
    }
    // A crash reports -1 instead of whatever exit code Qt holds, so a crashed run cannot pass as
    // 0, 1 or 2.
    run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.err = p.readAllStandardError().toStdString();
    return run;
}

// Returns the whole file as bytes, with no line-end translation; a file that cannot be opened
// gives an empty string.
std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each test gets a fresh temporary folder holding a.log, generated as 3 lines of 60 m set 6 m
// apart.
class SurveyCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp ends the test before any run if the temporary folder could not be
        // made.
        ASSERT_TRUE(m_Dir.isValid());
        folder = m_Dir.path();
        dir = folder.toStdString();
        sim::SurveyLogSetup setup;
        setup.plan.length = 60;
        setup.plan.lines = 3;
        setup.plan.spacing = 6;
        // Binary mode keeps the generator's text byte for byte, so later comparisons with Read see
        // exactly what was written.
        std::ofstream(dir + "/a.log", std::ios::binary) << sim::SurveyLogText(setup);
    }
    // Files of the folder other than the logs and the text file.
    int Outputs() const
    {
        int n = 0;
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            // Each bool adds 0 or 1. s.soundings.csv is left out because LogsThatMakeNoSurvey
            // renames a.log to that name, so only files beyond it count as written.
            n += name != "a.log" && name != "notes.txt" && name != "s.soundings.csv";
        }
        return n;
    }

    QString folder;
    std::string dir;

private:
    QTemporaryDir m_Dir;
};

// Every case must exit with status 2 and a single error line that contains its message, and must
// leave no output file behind.
TEST_F(SurveyCommand, UsageErrors)
{
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"--grid", "1", "a.log"}, "--grid is an option of --survey"},
        {{"--fill", "4", "a.log"}, "--fill is an option of --survey"},
        {{"--survey", "s", "a.log"}, "--survey wants --grid CELL"},
        {{"--survey", "s", "--grid", "abc", "a.log"}, "--grid wants a number of metres, not \"abc\""},
        {{"--survey", "s", "--grid", "1m", "a.log"}, "--grid wants a number of metres"},
        {{"--survey", "s", "--grid", "0", "a.log"}, "--grid wants a cell size in metres above 0"},
        {{"--survey", "s", "--grid", "nan", "a.log"}, "--grid wants a number of metres"},
        {{"--survey", "s", "--grid", "1", "--contours", "-1", "a.log"}, "--contours wants a step"},
        {{"--survey", "s", "--grid", "1", "--contours", "0", "a.log"}, "--contours wants a step"},
        {{"--survey", "s", "--grid", "1", "--fill", "-2", "a.log"}, "--fill wants a distance"},
        {{"--survey", "s", "--grid", "1", "--order", "3", "a.log"},
         "--order wants exclusive, special, 1a, 1b or 2, not \"3\""},
        {{"--order", "1a", "a.log"}, "--order is an option of --survey"},
        {{"--survey", "s", "--grid", "1", "--sound-speed", "340", "a.log"},
         "--sound-speed wants the water's sound speed in m/s (1300 to 1800)"},
        {{"--survey", "s", "--grid", "1", "--gps-offset", "soon", "a.log"},
         "--gps-offset wants a number of seconds, not \"soon\""},
        {{"--survey", "sub/s", "--grid", "1", "a.log"}, "is a path"},
        {{"--survey", "", "--grid", "1", "a.log"}, "--survey wants a name"},
        {{"--survey", "s", "--grid", "1", "--png", "a.log"}, "--png is not an option of --survey"},
        {{"--survey", "s", "--grid", "1", "--palette", "gray", "a.log"},
         "--palette is not an option of --survey"},
        {{"--survey", "s", "--grid", "1"}, "no data log given"},
        {{"--survey", "s", "--grid", "1", "--out", "missing", "a.log"}, "--out missing"},
        {{"--max-edge", "20", "a.log"}, "--max-edge is an option of --survey"},
        {{"--bag", "a.log"}, "--bag is an option of --survey"},
        {{"--xyz", "a.log"}, "--xyz is an option of --survey"},
        {{"--datum", "LAT", "a.log"}, "--datum is an option of --survey"},
        {{"--survey", "s", "--grid", "1", "--max-edge", "0", "a.log"},
         "--max-edge wants a length in metres above 0"},
        {{"--survey", "s", "--grid", "1", "--max-edge", "far", "a.log"},
         "--max-edge wants a number of metres, not \"far\""},
        {{"--survey", "s", "--grid", "1", "--datum", "", "a.log"}, "--datum wants a name of 1 to 80"},
        {{"--survey", "s", "--grid", "1", "--datum", "LAT\"]", "a.log"},
         "--datum wants a name without control characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ToolRun run = Export(c.args, folder);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Exactly one newline in stderr means the usage error is a single line, with nothing
        // printed before or after it.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(Outputs(), 0);
    }
}

TEST_F(SurveyCommand, LogsThatMakeNoSurvey)
{
    // A text file that is not a data log, used as the second input of the first case.
    std::ofstream(dir + "/notes.txt") << "shopping list\neggs\n";
    // A log with pings but no GPS sentence.
    sim::SurveyLogSetup setup;
    setup.plan.length = 20;
    setup.plan.lines = 1;
    // One gap from 0 to 1e9 s covers the whole log, so its pings come without any GPS sentence.
    setup.gpsGaps = {{0, 1e9}};
    std::ofstream(dir + "/nogps.log", std::ios::binary) << sim::SurveyLogText(setup);
    // A simple altimeter's lines: no time stamp of their own after the
    // file's first.
    std::string altimeter = sim::SurveyLogText(setup);
    // Keeps the generated text only up to the first "#DeviceID" and then appends 20 bare depth
    // lines, so only the file's header carries a time stamp.
    altimeter.resize(altimeter.find("#DeviceID"));
    for (int i = 0; i < 20; ++i)
        altimeter += "12.5\r\n";
    std::ofstream(dir + "/altimeter.log", std::ios::binary) << altimeter;
    // Taken before any failing run so the test can show afterwards that no run altered the log.
    const std::string before = Read(dir + "/a.log");

    const struct {
        QStringList logs;
        const char* message;
    } cases[] = {
        {{"a.log", "notes.txt"}, "notes.txt: not a data log"},
        {{"a.log", "gone.log"}, "gone.log: cannot read"},
        {{"a.log", "./a.log"}, "./a.log is the same file as a.log"},
        {{"nogps.log"}, "no sounding: of 51 pings, 0 have no valid altitude and 51 no GPS position"},
        {{"altimeter.log"}, "of 20 pings, 0 have no valid altitude and 20 no GPS position (no fixes "
                            "around their time at most 5 s apart) (19 have no time stamp of their own"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logs.join(' ').toStdString());
        const ToolRun run = Export(QStringList{"--survey", "s", "--grid", "1"} << c.logs, folder);
        // Status 1 marks a survey that was asked for correctly but could not be made, as opposed
        // to 2 for usage errors.
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("pelagrix-export: survey s: not written: "), std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Outputs() is not used here because notes.txt, nogps.log and altimeter.log are still in
        // the folder, so each survey output is checked by name instead.
        for (const char* ending : {".soundings.csv", ".depth.tif", ".depth.png"})
            EXPECT_FALSE(fs::exists(dir + "/s" + ending)) << ending;
    }
    fs::remove(dir + "/nogps.log");
    fs::remove(dir + "/altimeter.log");
    EXPECT_EQ(Read(dir + "/a.log"), before);

    // An output name that is a log: refused, the log untouched.
    fs::rename(dir + "/a.log", dir + "/s.soundings.csv");
    const ToolRun clash = Export({"--survey", "s", "--grid", "1", "s.soundings.csv"}, folder);
    EXPECT_EQ(clash.status, 1);
    EXPECT_NE(clash.err.find("(the same file); nothing written"), std::string::npos) << clash.err;
    EXPECT_EQ(Read(dir + "/s.soundings.csv"), before);
    // Outputs() skips s.soundings.csv, so 0 means nothing besides the untouched log is in the
    // folder.
    EXPECT_EQ(Outputs(), 0);
}

// A cell down to the smallest double is a clear error, not an abort.
TEST_F(SurveyCommand, ATinyCellIsRefused)
{
    // Each value is above 0, so it passes the usage check for --grid; it must then fail with
    // status 1 and a hint, not abort. 5e-324 is the smallest positive subnormal double.
    for (const char* cell : {"5e-324", "1e-305", "1e-20"}) {
        SCOPED_TRACE(cell);
        const ToolRun run = Export({"--survey", "s", "--grid", cell, "a.log"}, folder);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("choose a larger --grid"), std::string::npos) << run.err;
        EXPECT_EQ(Outputs(), 0);
    }
}

TEST_F(SurveyCommand, WritesIntoTheWorkingFolder)
{
    // With --contours 0.25, the run also writes s.contours.gpkg, which is checked below.
    const ToolRun run = Export({"--survey", "s", "--grid", "0.5", "--contours", "0.25", "a.log"}, folder);
    ASSERT_EQ(run.status, 0) << run.err;
    // One summary line with the figures.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // Fixed pieces of the summary line; the numbers between them vary, and the grid is expected in
    // EPSG:32632 at the cell size asked for.
    for (const char* part : {"pelagrix-export: s: ", " pings read, ", " soundings (",
                             " spikes rejected, grid ", " cells of 0.5 m (EPSG:32632), ",
                             " cells filled"})
        EXPECT_NE(run.err.find(part), std::string::npos) << part << " in " << run.err;
    for (const char* ending : {".soundings.csv", ".depth.tif", ".depth.png", ".contours.gpkg"})
        EXPECT_TRUE(fs::exists(dir + "/s" + ending)) << ending;
    const QImage picture(QString::fromStdString(dir + "/s.depth.png"));
    // The PNG must load with Qt and be larger than 500 × 300 pixels.
    EXPECT_GT(picture.width(), 500);
    EXPECT_GT(picture.height(), 300);
    // No temporary file left behind.
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_NE(entry.path().extension(), ".part") << entry.path();

    // A second run writes into the same folder over the first run's outputs; with --quiet it must
    // succeed and print nothing at all, not even the summary line.
    const ToolRun quiet = Export({"--survey", "s", "--grid", "0.5", "--quiet", "a.log"}, folder);
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
}

}  // namespace
