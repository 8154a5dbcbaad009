// The data log's records on a fresh log object with a recording owner: the
// record layout with and without a GPS receiver, the time stamps, and what a
// full device or a file size limit leaves in the file.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>
#include <time.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "RecordingReports.h"
#include "logging/DataLog.h"
#include "platform/DataGapRecord.h"
#include "support/LogFiles.h"
#include "support/ScopedTimeZone.h"
#include "support/TestHooks.h"

namespace {

class DataLogRecords : public ::testing::Test {
protected:
    // Opens a log in a fresh folder, as the connect sequence does.
    std::string OpenLogIn(const char* stem)
    {
        const std::string folder = MakeTempFolder(stem);
        log.SetDataFolder(folder);
        log.MakeLogName(0);
        log.Open();
        log.SetActive(log.IsOpen());
        return folder;
    }

    // Logs `lines` as the live processor does and returns what followed
    // the header in the file.
    std::string LogAndReadBody(const std::vector<std::string>& lines)
    {
        for (const std::string& line : lines)
            log.WriteRawRecord(line.data(), static_cast<int32_t>(line.size()), gps);
        const std::string path = log.LogPath();
        log.Close();
        const std::string file = ReadWholeFile(path);
        return file.substr(HeaderLength(file));
    }

    void PutGpsSentences(const std::string& sentences)
    {
        log.ResetGpsBlock();
        log.AppendGpsLine(sentences.data(), static_cast<int32_t>(sentences.size()));
    }

    RecordingReports reports;
    DataLog log{reports};
    // A GPS receiver is connected.
    bool gps = false;
};

}  // namespace

TEST_F(DataLogRecords, EchosounderRecordsWithAGpsReceiver)
{
    OpenLogIn("gps");
    ASSERT_EQ(log.IsOpen(), 1);
    gps = true;
    const std::string gga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
    const std::string rmc = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\n";
    PutGpsSentences(gga + rmc);

    const std::string body = LogAndReadBody({
        "  noise before\n", "#DeviceID 7\r\n", "#Range,m 10\r\n", "##DataStart\r\n", "12\r\n",
        "##DataEnd\r\n",
        // The second ping: no GPS sentences arrived meanwhile.
        "#DeviceID 7\r\n", "##DataStart\r\n", "##DataEnd\r\n"});
    EXPECT_TRUE(LinesMatch(body, {Exact("  noise before\n"), Exact(gga), Exact(rmc),
                                  Exact("\r\n"), Exact("\r\n"), Exact("#DeviceID 7\r\n"),
                                  Pattern(kLocalStampPattern), Pattern(kUtcStampPattern),
                                  Exact("#Range,m 10\r\n"), Exact("##DataStart\r\n"),
                                  Exact("12\r\n"), Exact("##DataEnd\r\n"),
                                  Exact("#DeviceID 7\r\n"), Pattern(kLocalStampPattern),
                                  Pattern(kUtcStampPattern), Exact("##DataStart\r\n"),
                                  Exact("##DataEnd\r\n")}));
    EXPECT_EQ(log.GpsLogLen(), 0);
    EXPECT_EQ(log.GpsLogState(), DataLog::GpsBlock::Empty);
}

TEST_F(DataLogRecords, DepthSentencesWithAGpsReceiverGetTheBlockButNoZda)
{
    OpenLogIn("gpsdpt");
    gps = true;
    PutGpsSentences("$GPGLL,4916.45,N,12311.12,W,225444,A*31\r\n");
    const std::string body =
        LogAndReadBody({"$SDDBT,32.8,f,10.0,M,5.4,F*3A\r\n", "$SDDPT,10.0,0.5*68\r\n"});
    EXPECT_TRUE(LinesMatch(body, {Exact("$SDDBT,32.8,f,10.0,M,5.4,F*3A\r\n"),
                                  Exact("$GPGLL,4916.45,N,12311.12,W,225444,A*31\r\n"),
                                  Exact("\r\n"), Exact("\r\n"), Exact("$SDDPT,10.0,0.5*68\r\n")}));
}

TEST_F(DataLogRecords, WithoutAGpsReceiverZdaFollowsTheStampsAndEachDepthSentence)
{
    OpenLogIn("nogps");
    // Sentences that arrived before the GPS port went away are still placed.
    PutGpsSentences("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48\r\n");
    const std::string body = LogAndReadBody(
        {"#DeviceID 2\n", "##DataStart\n", "##DataEnd\n", "$SDDPT,10.0,0.5*68\r\n",
         "$SDDBT,32.8,f,10.0,M,5.4,F*3A\r\n", "$SDDPT,11.0,0.5*69\r\n"});
    EXPECT_TRUE(LinesMatch(
        body, {Exact("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K*48\r\n"), Exact("\r\n"),
               Exact("\r\n"), Exact("#DeviceID 2\n"), Pattern(kLocalStampPattern),
               Pattern(kUtcStampPattern), Pattern(kZdaStampPattern), Exact("##DataStart\n"),
               Exact("##DataEnd\n"), Exact("$SDDPT,10.0,0.5*68\r\n"), Pattern(kZdaStampPattern),
               Exact("$SDDBT,32.8,f,10.0,M,5.4,F*3A\r\n"), Exact("$SDDPT,11.0,0.5*69\r\n"),
               Pattern(kZdaStampPattern)}));
}

TEST_F(DataLogRecords, SimpleAltimeterLinesPassUnchangedWithoutStamps)
{
    OpenLogIn("simple");
    PutGpsSentences("$GPGLL,4916.45,N,12311.12,W,225444,A*31\r\n");
    const std::string body = LogAndReadBody({"12.5\r\n", "-3\n", "150\r\n", "x"});
    EXPECT_EQ(body, "12.5\r\n-3\n150\r\nx");
    EXPECT_EQ(log.GpsLogState(), DataLog::GpsBlock::Waiting) << "GPS sentences wait for a stamped line";
}

TEST_F(DataLogRecords, StampsFollowTheStandardTimeBiasWithoutDaylightSaving)
{
    // Standard time one hour east, summer time all year round: the local
    // stamp keeps standard time while the file name uses the wall clock.
    std::string name;
    std::string body;
    {
        const ScopedTimeZone zone("XST-1XDT,J1/0,J365/25");
        OpenLogIn("tz");
        name = log.LogFileName();
        body = LogAndReadBody({"#DeviceID 9\r\n"});
    }

    const std::vector<std::string> lines = SplitLines(body);
    ASSERT_EQ(lines.size(), 4u);
    std::smatch local, utc, zda;
    ASSERT_TRUE(std::regex_match(lines[1], local, std::regex(R"(#TimeLocal  (\d{8}) (\d\d):(\d\d):.*\r\n)")));
    ASSERT_TRUE(std::regex_match(lines[2], utc, std::regex(R"(#TimeUTC    (\d{8}) (\d\d):(\d\d):.*\r\n)")));
    ASSERT_TRUE(std::regex_match(lines[3], zda, std::regex(R"(\$GPZDA,(\d\d)(\d\d).*,(-?\d\d),(-?\d\d)\*..\r\n)")));
    EXPECT_EQ(zda[3].str() + "," + zda[4].str(), "01,00");
    EXPECT_EQ(zda[1].str(), utc[2].str());
    const int localHour = std::stoi(local[2].str());
    const int utcHour = std::stoi(utc[2].str());
    EXPECT_EQ((utcHour + 1) % 24, localHour);
    // The name's hour is two hours after UTC (standard time plus summer time),
    // unless the hour turned between the stamps and the name.
    const int nameHour = std::stoi(name.substr(9, 2));
    EXPECT_EQ((utcHour + 2) % 24, nameHour) << name << " " << lines[2];
}

TEST_F(DataLogRecords, UtcStampIsTheCurrentTime)
{
    OpenLogIn("now");
    // The clock the stamps read: time() is the coarse clock, which can still
    // show the second before while the fine one has turned.
    const auto now = [] {
        timespec ts{};
        ::clock_gettime(CLOCK_REALTIME, &ts);
        return ts.tv_sec;
    };
    const time_t before = now();
    const std::string body = LogAndReadBody({"#DeviceID 1\r\n"});
    const time_t after = now();
    const std::vector<std::string> lines = SplitLines(body);
    ASSERT_GE(lines.size(), 3u);
    tm t{};
    ASSERT_NE(::strptime(lines[2].c_str(), "#TimeUTC    %Y%m%d %H:%M:%S", &t), nullptr) << lines[2];
    const time_t stamped = ::timegm(&t);
    EXPECT_GE(stamped, before);
    EXPECT_LE(stamped, after);
}

TEST_F(DataLogRecords, AFullDeviceIsReportedOnceAndLoggingGoesOn)
{
    log.SetLogPath("/dev/full");
    ASSERT_EQ(log.Open(), 0);
    ASSERT_EQ(log.IsOpen(), 1);
    log.SetActive(true);
    for (int i = 0; i < 3; ++i) {
        log.WriteRawRecord("#DeviceID 1\r\n", 13, gps);
        log.WriteRawRecord("##DataStart\r\n", 13, gps);
    }
    EXPECT_EQ(log.IsOpen(), 1);
    EXPECT_EQ(log.IsActive(), 1);
    log.Close();
    EXPECT_EQ(log.File(), nullptr);
    const std::string error = ">> Data log write error: /dev/full: " +
                              std::string(std::strerror(ENOSPC)) + "\r\n";
    EXPECT_EQ(reports.console, ">> Open data log file: /dev/full\r\n" + error +
                                ">> Close data logfile: /dev/full\r\n");
    EXPECT_TRUE(reports.messages.empty());

    // The next file is reported again.
    log.SetLogPath("/dev/full");
    log.Open();
    log.Close();
    EXPECT_EQ(CountOf(reports.console, error), 2u);
}

namespace {

// Holds the process's file size limit at `bytes` (SIGXFSZ ignored, so a
// write past it fails with EFBIG after writing what fits) until destroyed.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_Old);
        m_OldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_Old;
        limited.rlim_cur = bytes;
        m_Set = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_Old);
        std::signal(SIGXFSZ, m_OldHandler);
    }
    bool Set() const { return m_Set; }

private:
    rlimit m_Old{};
    void (*m_OldHandler)(int) = nullptr;
    bool m_Set = false;
};

}  // namespace

TEST_F(DataLogRecords, ARecordThatDoesNotFitIsCutOffAndTheLogEndsOnARecord)
{
    // Short and long records alternate: after a long one fails part-way a
    // short one may still fit, and must follow the last whole record.
    std::vector<std::string> records;
    for (int i = 0; i < 12; ++i) {
        char text[64];
        std::snprintf(text, sizeof text, i % 2 ? "%02d\r\n" : "#TVG_Gain %02d.0 long record\r\n", i);
        records.push_back(text);
    }
    struct Case {
        const char* what;
        size_t room;  // bytes allowed after the header
    } cases[] = {
        {"no room at all", 0},
        {"room for part of the first record", 5},
        {"room for exactly two records", records[0].size() + records[1].size()},
        {"the limit inside a later long record", records[0].size() + records[1].size() + 9},
        {"room for everything", 10000},
    };
    for (const Case& c : cases) {
        OpenLogIn("fsize");
        ASSERT_EQ(log.IsOpen(), 1);
        const std::string path = log.LogPath();
        const size_t header = ReadWholeFile(path).size();
        const size_t consoleBefore = reports.console.size();
        {
            FileSizeLimit limit(header + c.room);
            ASSERT_TRUE(limit.Set());
            for (const std::string& r : records)
                log.WriteRawRecord(r.data(), static_cast<int32_t>(r.size()), gps);
        }
        log.Close();

        // What fits goes out whole, in order; what does not fit leaves
        // nothing but a gap record of its bytes, in front of the first
        // record that fits after it, or at the end once the limit is gone.
        std::string expected;
        bool failed = false;
        int64_t lost = 0;
        for (const std::string& r : records) {
            const std::string out = lost > 0 ? DataGapRecord(lost) + r : r;
            if (expected.size() + out.size() <= c.room) {
                expected += out;
                lost = 0;
            } else {
                failed = true;
                lost += static_cast<int64_t>(r.size());
            }
        }
        if (lost > 0)
            expected += DataGapRecord(lost);
        const std::string file = ReadWholeFile(path);
        ASSERT_GE(file.size(), header) << c.what;
        EXPECT_EQ(file.substr(header), expected) << c.what;
        const std::string console = reports.console.substr(consoleBefore);
        EXPECT_EQ(CountOf(console, ">> Data log write error: " + path + ": " +
                                       std::strerror(EFBIG) + "\r\n"),
                  failed ? 1u : 0u)
            << c.what;
    }
}


TEST_F(DataLogRecords, AGapIsMarkedWhereWritingResumesAndAgainAtTheNextGap)
{
    // Ping records, as a full disk meets them: the first ping goes out, the
    // next two are refused, the fourth goes out once there is room again,
    // and the file says how much is missing between them.
    const std::vector<std::string> ping = {"#DeviceID 7\r\n", "#NSamples 2\r\n", "##DataStart\r\n",
                                           "11\r\n", "12\r\n", "##DataEnd\r\n"};
    const auto writePing = [&] {
        for (const std::string& line : ping)
            log.WriteRawRecord(line.data(), static_cast<int32_t>(line.size()), true);
    };
    OpenLogIn("gap");
    const std::string path = log.LogPath();
    const size_t header = ReadWholeFile(path).size();
    writePing();
    const size_t before = ReadWholeFile(path).size();
    const size_t pingBytes = before - header;  // the ping with its time stamps
    {
        FileSizeLimit limit(before);
        ASSERT_TRUE(limit.Set());
        writePing();
        writePing();
        EXPECT_NE(log.WriteError(), 0);
        const std::string status = ">> Data log write error: " + path + ": " + std::strerror(EFBIG);
        EXPECT_EQ(CountOf(reports.console, status), 1u) << reports.console;
        EXPECT_EQ(log.LostBytes(), static_cast<int64_t>(2 * pingBytes));
        EXPECT_EQ(ReadWholeFile(path).size(), before) << "nothing of a refused record stays";
    }
    writePing();
    EXPECT_EQ(log.WriteError(), 0);
    EXPECT_EQ(log.LostBytes(), 0);
    const std::string file = ReadWholeFile(path);
    const std::string gap = DataGapRecord(static_cast<int64_t>(2 * pingBytes));
    ASSERT_EQ(file.size(), before + gap.size() + pingBytes);
    EXPECT_EQ(file.substr(before, gap.size()), gap);
    EXPECT_EQ(file.substr(before + gap.size(), 13), ping.front()) << "the next ping follows whole";
    EXPECT_NE(reports.console.find(">> Data log writing again: " + path + "; " +
                                   std::to_string(2 * pingBytes) + " bytes were lost"),
              std::string::npos)
        << reports.console;

    // A second gap is a failure of its own: reported and marked again.
    {
        FileSizeLimit limit(file.size());
        ASSERT_TRUE(limit.Set());
        writePing();
    }
    log.Close();
    EXPECT_EQ(ReadWholeFile(path), file + DataGapRecord(static_cast<int64_t>(pingBytes)))
        << "the end that was lost is marked when the log closes";
    EXPECT_EQ(CountOf(reports.console, ">> Data log write error: " + path), 2u) << reports.console;
}

namespace {

void WriteWholeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

TEST_F(DataLogRecords, ATakenNameIsNeverOverwrittenTheLogTakesTheNextFreeOne)
{
    // What holds the name the log wants: the log of another program started
    // in the same second (open and locked), or a link.
    enum class Holder { AnotherProgramsLog, ALinkToAFile };
    const struct Case {
        const char* what;
        Holder holder;
    } cases[] = {
        {"a second program's log of the same second", Holder::AnotherProgramsLog},
        {"a link to another file", Holder::ALinkToAFile},
    };
    for (const Case& c : cases) {
        const std::string folder = MakeTempFolder("taken");
        log.SetDataFolder(folder);
        log.MakeLogName(3);
        const std::string wanted = log.LogPath();
        const std::string name = log.LogFileName();
        const std::string other = folder + "other.txt";
        RecordingReports otherReports;
        DataLog first(otherReports);
        switch (c.holder) {
        case Holder::AnotherProgramsLog:
            first.SetLogPath(wanted);
            ASSERT_EQ(first.Open(), 0);
            ASSERT_TRUE(first.IsOpen()) << c.what;
            break;
        case Holder::ALinkToAFile:
            WriteWholeFile(other, "someone's text\r\n");
            ASSERT_EQ(::symlink(other.c_str(), wanted.c_str()), 0);
            break;
        }
        const std::string held = ReadWholeFile(wanted);

        ASSERT_EQ(log.Open(), 0);
        ASSERT_TRUE(log.IsOpen()) << c.what << ": " << reports.console;
        EXPECT_EQ(log.LogPath(), folder + name + "_2.log") << c.what;
        EXPECT_EQ(log.LogFileName(), name + "_2") << c.what;
        EXPECT_EQ(log.LogPath(), log.DataFolder() + log.LogFileName() + ".log");
        log.WriteRawRecord("#DeviceID 3\r\n", 13, true);
        log.Close();
        first.Close();
        EXPECT_EQ(ReadWholeFile(wanted), held) << c.what << ": left as it was";
        EXPECT_NE(ReadWholeFile(log.LogPath()).find("#DeviceID 3\r\n"), std::string::npos) << c.what;
        if (c.holder == Holder::ALinkToAFile) {
            EXPECT_EQ(ReadWholeFile(other), "someone's text\r\n");
        }
    }

    // A third log of the same name takes the next number.
    const std::string folder = MakeTempFolder("third");
    std::vector<std::string> paths;
    std::vector<std::unique_ptr<DataLog>> logs;
    for (int i = 0; i < 3; ++i) {
        logs.push_back(std::make_unique<DataLog>(reports));
        logs.back()->SetDataFolder(folder);
        logs.back()->SetLogPath(folder + "same.log");
        ASSERT_EQ(logs.back()->Open(), 0);
        paths.push_back(logs.back()->LogPath());
    }
    EXPECT_EQ(paths, (std::vector<std::string>{folder + "same.log", folder + "same_2.log",
                                               folder + "same_3.log"}));
}
