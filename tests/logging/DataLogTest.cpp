// The data log on a started main window: creation at connect from the data
// folder list, name and header, the record layout with and without a GPS
// receiver, write failures, and the report line.

#include <QComboBox>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>

#include "LogFiles.h"
#include "app/DataFolders.h"
#include "logging/LogName.h"
#include "logging/TimeStamp.h"
#include "support/MainWindowFixture.h"
#include "ui/ControlTable.h"

namespace {

// Each case starts disconnected with no log open, the console and the
// message record noted so only the case's own output is checked.
class WindowDataLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        dlg.Log().Close();
        dlg.Connection().SetConnected(0);
        dlg.Connection().SetGpsPort(0);
        dlg.Log().ResetGpsBlock();
        dlg.Intake().Params().DeviceID = 0;
        dialogs.Clear();
        consoleStart = dlg.ConsoleText().size();
    }
    void TearDown() override
    {
        dlg.Log().Close();
        dlg.List(Id::DataFolder)->setCurrentIndex(0);
    }

    std::string NewConsole() const { return dlg.ConsoleText().substr(consoleStart); }

    void SelectFolderText(const std::string& text)
    {
        dlg.List(Id::DataFolder)->setEditText(QString::fromLatin1(text.c_str()));
    }

    // Opens a log in a fresh folder, as the connect sequence does.
    std::string OpenLogIn(const char* stem)
    {
        const std::string folder = MakeTempFolder(stem);
        SelectFolderText(folder);
        dlg.OpenLogAtConnect();
        return folder;
    }

    // Logs `lines` as the live processor does and returns what followed
    // the header in the file.
    std::string LogAndReadBody(const std::vector<std::string>& lines)
    {
        dlg.Connection().SetConnected(1);
        for (const std::string& line : lines)
            dlg.Log().WriteRawRecord(line.data(), static_cast<int32_t>(line.size()), dlg.Connection().GpsPort() != 0);
        const std::string path = dlg.Log().LogPath();
        dlg.Log().Close();
        const std::string file = ReadWholeFile(path);
        return file.substr(HeaderLength(file));
    }

    void PutGpsSentences(const std::string& sentences)
    {
        dlg.Log().ResetGpsBlock();
        dlg.Log().AppendGpsLine(sentences.data(), static_cast<int32_t>(sentences.size()));
    }

    CVessaDlg& dlg = StartedMainWindow();
    ScriptedDialogs& dialogs = StartedDialogs();
    size_t consoleStart = 0;
};

const char* const kRule = "-------------------------------------------------------\r\n";

}  // namespace

TEST_F(WindowDataLog, NoLogForTheNoDataEntryOrAShortFolderText)
{
    for (const std::string text : {"Do not write data!", "ab", "", "/tmp/x!/"}) {
        SCOPED_TRACE(text);
        SelectFolderText(text);
        dlg.OpenLogAtConnect();
        EXPECT_EQ(dlg.Log().IsOpen(), 0);
        EXPECT_EQ(dlg.Log().IsActive(), 0);
        EXPECT_EQ(dlg.Log().File(), nullptr);
    }
    // The list's own last entry, chosen rather than typed.
    dlg.List(Id::DataFolder)->setCurrentIndex(dlg.List(Id::DataFolder)->count() - 1);
    dlg.OpenLogAtConnect();
    EXPECT_EQ(dlg.Log().IsOpen(), 0);
    EXPECT_EQ(NewConsole(), "");
    EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(WindowDataLog, ConnectCreatesTheFolderAndANamedLogWithItsHeader)
{
    const std::string home = HomeFolderWithSlash();
    dlg.List(Id::DataFolder)->setCurrentIndex(0);  // <home>/DataEcho/
    const std::string folder = DataFolderListEntries(home)[0];
    ASSERT_EQ(dlg.ControlText(Id::DataFolder), folder);
    dlg.Intake().Params().DeviceID = 7;

    const mode_t oldMask = ::umask(0);
    dlg.OpenLogAtConnect();
    ::umask(oldMask);

    ASSERT_EQ(dlg.Log().IsOpen(), 1);
    EXPECT_EQ(dlg.Log().IsActive(), 1);
    EXPECT_EQ(dlg.Log().DataFolder(), folder);
    EXPECT_TRUE(std::regex_match(dlg.Log().LogFileName(),
                                 std::regex(R"(\d{8}_\d{6}_PelaGrix450kHz_ID_0007)")))
        << dlg.Log().LogFileName();
    EXPECT_EQ(dlg.Log().LogPath(), folder + dlg.Log().LogFileName() + ".log");
    EXPECT_EQ(NewConsole(), ">> Open data log file: " + dlg.Log().LogPath() + "\r\n");

    struct stat st {};
    ASSERT_EQ(::stat(dlg.Log().LogPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);

    // Everything is on disk before the close.
    const std::string file = ReadWholeFile(dlg.Log().LogPath());
    EXPECT_TRUE(LinesMatch(file, {Exact(kRule),
                                  Exact(std::string("Pelagrix Control Program  [") + BuildDate() +
                                        " " + BuildTime() + "]\r\n"),
                                  Exact(kRule), Exact("\r\n"), Pattern(kLocalStampPattern),
                                  Pattern(kUtcStampPattern)}));

    const std::string path = dlg.Log().LogPath();
    dlg.Log().Close();
    EXPECT_EQ(dlg.Log().IsOpen(), 0);
    EXPECT_EQ(dlg.Log().IsActive(), 0);
    EXPECT_EQ(dlg.Log().File(), nullptr);
    EXPECT_EQ(ReadWholeFile(path), file);  // closing writes nothing
    EXPECT_EQ(NewConsole(), ">> Open data log file: " + path + "\r\n" +
                                ">> Close data logfile: " + path + "\r\n");
}

TEST_F(WindowDataLog, NewFilesFollowTheUmask)
{
    const mode_t oldMask = ::umask(077);
    OpenLogIn("umask");
    ::umask(oldMask);
    ASSERT_EQ(dlg.Log().IsOpen(), 1);
    struct stat st {};
    ASSERT_EQ(::stat(dlg.Log().LogPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(WindowDataLog, TwoConnectsInOneSecondShareTheNameAndTheSecondTruncates)
{
    const std::string folder = MakeTempFolder("twice");
    SelectFolderText(folder);
    // Retried when the two opens straddle a second boundary.
    for (int attempt = 0; attempt < 5; ++attempt) {
        dlg.OpenLogAtConnect();
        const std::string first = dlg.Log().LogPath();
        dlg.Connection().SetConnected(1);
        const std::string line = "#Range,m 10\r\n";
        dlg.Log().WriteRawRecord(line.data(), static_cast<int32_t>(line.size()), dlg.Connection().GpsPort() != 0);
        // The second connect closes the open log itself.
        dlg.OpenLogAtConnect();
        if (dlg.Log().LogPath() != first) {
            dlg.Log().Close();
            continue;
        }
        ASSERT_EQ(dlg.Log().IsOpen(), 1);
        dlg.Log().Close();
        const std::string file = ReadWholeFile(first);
        EXPECT_EQ(HeaderLength(file), file.size()) << "only the second header remains";
        return;
    }
    FAIL() << "no two opens within one second";
}

TEST_F(WindowDataLog, DeviceIdZeroAtTheFirstConnect)
{
    OpenLogIn("first");
    ASSERT_EQ(dlg.Log().IsOpen(), 1);
    EXPECT_EQ(dlg.Log().LogFileName().substr(dlg.Log().LogFileName().size() - 8), "_ID_0000");
}

TEST_F(WindowDataLog, AFolderThatCannotBeMadeShowsTheErrorAndLogsNothing)
{
    const std::string folder = MakeTempFolder("missing") + "no/such/";
    SelectFolderText(folder);
    dlg.OpenLogAtConnect();
    EXPECT_EQ(dlg.Log().IsOpen(), 0);
    EXPECT_EQ(dlg.Log().IsActive(), 0);
    EXPECT_EQ(dlg.Log().File(), nullptr);
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_EQ(dialogs.Messages()[0], "Open data folder Error\n" + dlg.Log().LogPath());
    EXPECT_EQ(dlg.Log().LogPath().rfind(folder, 0), 0u);

    // Records are ignored, and a disconnect prints nothing.
    const size_t before = dlg.ConsoleText().size();
    dlg.Connection().SetConnected(1);
    dlg.Log().WriteRawRecord("#DeviceID 1\r\n", 13, dlg.Connection().GpsPort() != 0);
    dlg.Log().Close();
    EXPECT_EQ(dlg.ConsoleText().size(), before);
}

TEST_F(WindowDataLog, AFileAnotherWriterHoldsIsNeitherOpenedNorTruncated)
{
    const std::string folder = MakeTempFolder("held");
    dlg.Log().SetDataFolder(folder);
    dlg.Log().MakeLogName(dlg.Intake().Params().DeviceID);
    const int other = ::open(dlg.Log().LogPath().c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::write(other, "keep\n", 5), 5);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);

    EXPECT_EQ(dlg.Log().Open(), 0);
    EXPECT_EQ(dlg.Log().IsOpen(), 0);
    EXPECT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_EQ(ReadWholeFile(dlg.Log().LogPath()), "keep\n");
    ::close(other);
}

TEST_F(WindowDataLog, OpenLogRefusesWhileALogIsOpen)
{
    OpenLogIn("again");
    ASSERT_EQ(dlg.Log().IsOpen(), 1);
    std::FILE* const file = dlg.Log().File();
    EXPECT_EQ(dlg.Log().Open(), -1);
    EXPECT_EQ(dlg.Log().File(), file);
}

TEST_F(WindowDataLog, EchosounderRecordsWithAGpsReceiver)
{
    OpenLogIn("gps");
    ASSERT_EQ(dlg.Log().IsOpen(), 1);
    dlg.Connection().SetGpsPort(3);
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
    EXPECT_EQ(dlg.Log().GpsLogLen(), 0);
    EXPECT_EQ(dlg.Log().GpsLogState(), 0);
}

TEST_F(WindowDataLog, DepthSentencesWithAGpsReceiverGetTheBlockButNoZda)
{
    OpenLogIn("gpsdpt");
    dlg.Connection().SetGpsPort(4);
    PutGpsSentences("$GPGLL,4916.45,N,12311.12,W,225444,A*31\r\n");
    const std::string body =
        LogAndReadBody({"$SDDBT,32.8,f,10.0,M,5.4,F*3A\r\n", "$SDDPT,10.0,0.5*68\r\n"});
    EXPECT_TRUE(LinesMatch(body, {Exact("$SDDBT,32.8,f,10.0,M,5.4,F*3A\r\n"),
                                  Exact("$GPGLL,4916.45,N,12311.12,W,225444,A*31\r\n"),
                                  Exact("\r\n"), Exact("\r\n"), Exact("$SDDPT,10.0,0.5*68\r\n")}));
}

TEST_F(WindowDataLog, WithoutAGpsReceiverZdaFollowsTheStampsAndEachDepthSentence)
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

TEST_F(WindowDataLog, SimpleAltimeterLinesPassUnchangedWithoutStamps)
{
    OpenLogIn("simple");
    PutGpsSentences("$GPGLL,4916.45,N,12311.12,W,225444,A*31\r\n");
    const std::string body = LogAndReadBody({"12.5\r\n", "-3\n", "150\r\n", "x"});
    EXPECT_EQ(body, "12.5\r\n-3\n150\r\nx");
    EXPECT_EQ(dlg.Log().GpsLogState(), 1) << "GPS sentences wait for a stamped line";
}

TEST_F(WindowDataLog, StampsFollowTheStandardTimeBiasWithoutDaylightSaving)
{
    // Standard time one hour east, summer time all year round: the local
    // stamp keeps standard time while the file name uses the wall clock.
    const char* oldTz = std::getenv("TZ");
    const std::string savedTz = oldTz ? oldTz : "";
    ::setenv("TZ", "XST-1XDT,J1/0,J365/25", 1);
    ::tzset();
    OpenLogIn("tz");
    const std::string name = dlg.Log().LogFileName();
    const std::string body = LogAndReadBody({"#DeviceID 9\r\n"});
    if (oldTz)
        ::setenv("TZ", savedTz.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();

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

TEST_F(WindowDataLog, UtcStampIsTheCurrentTime)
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

TEST_F(WindowDataLog, AFullDeviceIsReportedOnceAndLoggingGoesOn)
{
    dlg.Log().SetLogPath("/dev/full");
    ASSERT_EQ(dlg.Log().Open(), 0);
    ASSERT_EQ(dlg.Log().IsOpen(), 1);
    dlg.Log().SetActive(true);
    dlg.Connection().SetConnected(1);
    for (int i = 0; i < 3; ++i) {
        dlg.Log().WriteRawRecord("#DeviceID 1\r\n", 13, dlg.Connection().GpsPort() != 0);
        dlg.Log().WriteRawRecord("##DataStart\r\n", 13, dlg.Connection().GpsPort() != 0);
    }
    EXPECT_EQ(dlg.Log().IsOpen(), 1);
    EXPECT_EQ(dlg.Log().IsActive(), 1);
    dlg.Log().Close();
    EXPECT_EQ(dlg.Log().File(), nullptr);
    const std::string error = ">> Data log write error: /dev/full: " +
                              std::string(std::strerror(ENOSPC)) + "\r\n";
    EXPECT_EQ(NewConsole(), ">> Open data log file: /dev/full\r\n" + error +
                                ">> Close data logfile: /dev/full\r\n");
    EXPECT_TRUE(dialogs.Messages().empty());

    // The next file is reported again.
    dlg.Log().SetLogPath("/dev/full");
    dlg.Log().Open();
    dlg.Log().Close();
    EXPECT_EQ(CountOf(NewConsole(), error), 2u);
}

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

TEST_F(WindowDataLog, ARecordThatDoesNotFitIsCutOffAndTheLogEndsOnARecord)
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
        ASSERT_EQ(dlg.Log().IsOpen(), 1);
        const std::string path = dlg.Log().LogPath();
        const size_t header = ReadWholeFile(path).size();
        dlg.Connection().SetConnected(1);
        const size_t consoleBefore = dlg.ConsoleText().size();
        {
            FileSizeLimit limit(header + c.room);
            ASSERT_TRUE(limit.Set());
            for (const std::string& r : records)
                dlg.Log().WriteRawRecord(r.data(), static_cast<int32_t>(r.size()), dlg.Connection().GpsPort() != 0);
        }
        dlg.Log().Close();

        // What fits goes out whole, in order; what does not fit leaves nothing.
        std::string expected;
        bool failed = false;
        for (const std::string& r : records) {
            if (expected.size() + r.size() <= c.room)
                expected += r;
            else
                failed = true;
        }
        const std::string file = ReadWholeFile(path);
        ASSERT_GE(file.size(), header) << c.what;
        EXPECT_EQ(file.substr(header), expected) << c.what;
        const std::string console = dlg.ConsoleText().substr(consoleBefore);
        EXPECT_EQ(CountOf(console, ">> Data log write error: " + path + ": " +
                                       std::strerror(EFBIG) + "\r\n"),
                  failed ? 1u : 0u)
            << c.what;
    }
}

TEST_F(WindowDataLog, ReportLineIsWrittenByteForByte)
{
    const std::string path = MakeTempFolder("report") + "r.txt";
    ASSERT_TRUE(dlg.Report().Open(path));
    dlg.Intake().Params().Ping = 7;
    dlg.Intake().Params().TVG_Mode = 2;
    dlg.Intake().Params().TVG_Slope = 1.5f;
    dlg.Intake().Params().TVG_Gain = 20.0f;
    dlg.Intake().Params().Altitude_mm = 12000.0f;
    dlg.Intake().Params().EchoMaxAmplitude = 57;
    dlg.WriteReportLine();
    // On disk at once, before the close.
    EXPECT_EQ(ReadWholeFile(path),
              "Ping    7) TVG: 2[ 1.5] Gain:  20.0  Alt: 12000.0 MaxAmpl:   57 %\n");
    dlg.Report().Close();
    dlg.Intake().Params() = {};
}

TEST_F(WindowDataLog, AReportWriteFailureIsReportedOnce)
{
    ASSERT_TRUE(dlg.Report().Open("/dev/full"));
    for (int i = 0; i < 3; ++i)
        dlg.WriteReportLine();
    EXPECT_EQ(NewConsole(), ">> Report log write error: /dev/full: " +
                                std::string(std::strerror(ENOSPC)) + "\r\n");
    dlg.Report().Close();

    // The next report file is reported again, even when the system hands
    // out the same stream object for it.
    ASSERT_TRUE(dlg.Report().Open("/dev/full"));
    dlg.WriteReportLine();
    dlg.WriteReportLine();
    EXPECT_EQ(CountOf(NewConsole(), ">> Report log write error: /dev/full: "), 2u);
    dlg.Report().Close();
}
