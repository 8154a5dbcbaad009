// The data log object on its own, with a recording owner: the record a ping
// start makes with waiting GPS sentences, and write failures reported once;
// the report log beside it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "RecordingReports.h"
#include "logging/DataLog.h"
#include "logging/ReportLog.h"
#include "support/TextLines.h"

namespace {

// A fresh folder under /tmp, removed with everything in it at the end.
struct ScratchFolder {
    // mkdtemp fills in the X's of the buffer in place and creates the folder. If it fails, path
    // stays empty, which each case checks before using it.
    ScratchFolder()
    {
        char name[] = "/tmp/pelagrix-datalog-XXXXXX";
        if (::mkdtemp(name))
            path = name;
    }
    // Skips removal when creation failed, so remove_all is never given an empty path.
    ~ScratchFolder()
    {
        if (!path.empty())
            std::filesystem::remove_all(path);
    }
    // Has no trailing slash, so callers add "/" themselves.
    std::string path;
};

}  // namespace

TEST(DataLogObject, GpsSentencesGoInFrontOfTheNextPingStartOnly)
{
    const ScratchFolder folder;
    ASSERT_FALSE(folder.path.empty());
    RecordingReports reports;
    DataLog log(reports);
    // The trailing slash is needed because the log path is the folder text with the name appended.
    log.SetDataFolder(folder.path + "/");
    log.MakeLogName(7);
    ASSERT_EQ(log.Open(), 0);
    EXPECT_EQ(log.Open(), -1) << "a second open while one is open";
    const std::string path = log.LogPath();
    EXPECT_NE(reports.console.find(">> Open data log file: " + path), std::string::npos);

    const std::string gga = "$GPGGA,1*00\r\n";
    log.AppendGpsLine(gga.data(), static_cast<int32_t>(gga.size()));
    const std::string sample = "123\r\n";
    log.WriteRawRecord(sample.data(), static_cast<int32_t>(sample.size()), true);
    // A line that is not a ping start leaves the queued sentences in place.
    EXPECT_EQ(log.GpsLogState(), DataLog::GpsBlock::Waiting) << "a sample line leaves the block waiting";
    const std::string start = "#DeviceID 7\r\n";
    log.WriteRawRecord(start.data(), static_cast<int32_t>(start.size()), true);
    EXPECT_EQ(log.GpsLogState(), DataLog::GpsBlock::Empty);
    EXPECT_EQ(log.GpsLogLen(), 0);
    log.Close();
    EXPECT_FALSE(log.IsOpen());

    const std::string file = ReadWholeFile(path);
    const size_t body = file.find(sample);
    ASSERT_NE(body, std::string::npos);
    // Expected order: the sample, then the queued GGA sentence, then two blank CRLF lines (the 4
    // bytes), then the ping start. The block goes in front of the ping start, not in front of the
    // sample.
    EXPECT_EQ(file.compare(body, sample.size() + gga.size() + 4 + start.size(),
                           sample + gga + "\r\n\r\n" + start),
              0)
        << file.substr(body);
    EXPECT_TRUE(reports.messages.empty());
}

TEST(DataLogObject, AFailedWriteIsReportedOncePerFile)
{
    RecordingReports reports;
    DataLog log(reports);
    for (int file = 0; file < 2; ++file) {
        log.SetLogPath("/dev/full");
        // Opening /dev/full succeeds; only the writes fail.
        ASSERT_EQ(log.Open(), 0);
        for (int i = 0; i < 3; ++i)
            log.WriteBytes("x\r\n", 3);
        log.Close();
    }
    const std::string line = ">> Data log write error: /dev/full: No space left on device\r\n";
    size_t count = 0;
    // Each search starts one past the last hit, so every occurrence is counted once.
    for (size_t at = reports.console.find(line); at != std::string::npos;
         at = reports.console.find(line, at + 1))
        ++count;
    // Two lines: one for each file, although each file had three failed writes.
    EXPECT_EQ(count, 2u) << reports.console;
}

TEST(DataLogObject, ABatchReachesTheFileInOneWriteWhenItCloses)
{
    const ScratchFolder folder;
    ASSERT_FALSE(folder.path.empty());
    RecordingReports reports;
    DataLog log(reports);
    log.SetLogPath(folder.path + "/batch.log");
    ASSERT_EQ(log.Open(), 0);
    // Read right after the open, so the header is already on disk.
    const std::string header = ReadWholeFile(log.LogPath());
    std::string lines;
    {
        DataLog::Batch outer(log);
        {
            DataLog::Batch inner(log);
            for (int i = 0; i < 3; ++i) {
                const std::string line = std::to_string(100 + i) + "\r\n";
                log.WriteRawRecord(line.data(), static_cast<int32_t>(line.size()), true);
                lines += line;
            }
        }
        // Closing the inner batch flushes nothing while the outer one is still open.
        EXPECT_EQ(ReadWholeFile(log.LogPath()), header) << "an inner batch waits for the outer one";
    }
    EXPECT_EQ(ReadWholeFile(log.LogPath()), header + lines);

    // Anything written outside a batch comes after the batch's records.
    {
        DataLog::Batch batch(log);
        log.WriteRawRecord("7\r\n", 3, true);
        log.WriteBytes("x\r\n", 3);
        // A write outside the batch first pushes out the record the batch held, so "7" stays ahead
        // of "x".
        EXPECT_EQ(ReadWholeFile(log.LogPath()), header + lines + "7\r\nx\r\n");
        log.WriteRawRecord("8\r\n", 3, true);
        // Closing the log inside a batch flushes "8". The batch ending afterwards adds nothing.
        log.Close();
    }
    EXPECT_EQ(ReadWholeFile(log.LogPath()), header + lines + "7\r\nx\r\n8\r\n") << "closing flushes";
}

TEST(ReportLogObject, AReopenedReportStartsEmptyAndAClosedOneTakesNoLine)
{
    const ScratchFolder folder;
    const std::string path = folder.path + "/r.txt";
    ReportLog report;
    ASSERT_TRUE(report.Open(path));
    EXPECT_EQ(report.Append("one\n"), 0);
    EXPECT_EQ(ReadWholeFile(path), "one\n") << "each line is on disk at once";
    // Opening the same path again truncates it, so only "two" remains.
    ASSERT_TRUE(report.Open(path));
    EXPECT_EQ(report.Append("two\n"), 0);
    report.Close();
    EXPECT_FALSE(report.IsOpen());
    // Appending to a closed report returns 0 and writes nothing.
    EXPECT_EQ(report.Append("three\n"), 0);
    EXPECT_EQ(ReadWholeFile(path), "two\n");

    // A report that cannot be created keeps its path for the message.
    EXPECT_FALSE(report.Open(folder.path + "/missing/r.txt"));
    EXPECT_FALSE(report.IsOpen());
    EXPECT_EQ(report.Path(), folder.path + "/missing/r.txt");
}
