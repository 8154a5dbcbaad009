// The data log on a started main window: creation at connect from the data
// folder list, name and header, and the report line. The records themselves
// are tested on a fresh log object (logging_rules).

#include <QComboBox>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>

#include "support/LogFiles.h"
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
    // Puts the window into the state every case assumes: no log open, disconnected, no GPS port,
    // an empty GPS block and device ID 0. The log is closed before anything else, so a log left by
    // an earlier case never sees the later changes.
    void SetUp() override
    {
        dlg.Log().Close();
        dlg.Connection().SetConnected(0);
        dlg.Connection().SetGpsPort(0);
        dlg.Log().ResetGpsBlock();
        // DeviceIdZeroAtTheFirstConnect relies on this, since the log name ends in the device ID
        // padded to four digits, here "_ID_0000".
        dlg.Intake().Params().DeviceID = 0;
        dialogs.Clear();
        // Taken last, after the resets, so NewConsole holds only what the case itself prints.
        consoleStart = dlg.ConsoleText().size();
    }
    // Also puts the folder list back on entry 0, the entry
    // ConnectCreatesTheFolderAndANamedLogWithItsHeader expects to find there.
    void TearDown() override
    {
        dlg.Log().Close();
        dlg.List(Id::DataFolder)->setCurrentIndex(0);
    }

    // Relies on the console text only growing during a case; consoleStart is an offset into it.
    std::string NewConsole() const { return dlg.ConsoleText().substr(consoleStart); }

    void SelectFolderText(const std::string& text)
    {
        // Sets the editable text rather than choosing an entry, so any typed path, even one not in
        // the list, is what OpenLogAtConnect reads.
        dlg.List(Id::DataFolder)->setEditText(QString::fromLatin1(text.c_str()));
    }

    // Opens a log in a fresh folder, as the connect sequence does.
    std::string OpenLogIn(const char* stem)
    {
        // The folder text ends in a slash, because paths are built by appending a name straight to
        // it.
        const std::string folder = MakeTempFolder(stem);
        SelectFolderText(folder);
        dlg.OpenLogAtConnect();
        return folder;
    }

    CVessaDlg& dlg = StartedMainWindow();
    ScriptedDialogs& dialogs = StartedDialogs();
    size_t consoleStart = 0;
};

const char* const kRule = "-------------------------------------------------------\r\n";

}  // namespace

// Each text must give no log and no file: the no-data entry, a two-character text, an empty text
// and "/tmp/x!/".
TEST_F(WindowDataLog, NoLogForTheNoDataEntryOrAShortFolderText)
{
    // Each literal is copied into a string so that SCOPED_TRACE names the failing text.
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
    // A refusal prints nothing and shows no message.
    EXPECT_EQ(NewConsole(), "");
    EXPECT_TRUE(dialogs.Messages().empty());
}

TEST_F(WindowDataLog, ConnectCreatesTheFolderAndANamedLogWithItsHeader)
{
    const std::string home = HomeFolderWithSlash();
    dlg.List(Id::DataFolder)->setCurrentIndex(0);  // <home>/DataEcho/
    const std::string folder = DataFolderListEntries(home)[0];
    ASSERT_EQ(dlg.ControlText(Id::DataFolder), folder);
    // Device ID 7 ends the name in "_ID_0007".
    dlg.Intake().Params().DeviceID = 7;

    // A zero mask lets the file show the log's own creation mode, 0644, unreduced by the runner's
    // umask. The old mask is restored straight after the open.
    const mode_t oldMask = ::umask(0);
    dlg.OpenLogAtConnect();
    ::umask(oldMask);

    ASSERT_EQ(dlg.Log().IsOpen(), 1);
    EXPECT_EQ(dlg.Log().IsActive(), 1);
    EXPECT_EQ(dlg.Log().DataFolder(), folder);
    // Date as 8 digits, time as 6, the fixed device part, then the 4-digit ID.
    EXPECT_TRUE(std::regex_match(dlg.Log().LogFileName(),
                                 std::regex(R"(\d{8}_\d{6}_PelaGrix450kHz_ID_0007)")))
        << dlg.Log().LogFileName();
    EXPECT_EQ(dlg.Log().LogPath(), folder + dlg.Log().LogFileName() + ".log");
    EXPECT_EQ(NewConsole(), ">> Open data log file: " + dlg.Log().LogPath() + "\r\n");

    struct stat st {};
    ASSERT_EQ(::stat(dlg.Log().LogPath().c_str(), &st), 0);
    // Masking with 07777 also keeps the setuid, setgid and sticky bits, so any of them would fail
    // the check.
    EXPECT_EQ(st.st_mode & 07777, 0644u);

    // Everything is on disk before the close.
    const std::string file = ReadWholeFile(dlg.Log().LogPath());
    // Header order: rule, title with build date and time, rule, blank line, local stamp, UTC
    // stamp.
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
    // A byte-for-byte match shows the close adds no trailer.
    EXPECT_EQ(ReadWholeFile(path), file);  // closing writes nothing
    EXPECT_EQ(NewConsole(), ">> Open data log file: " + path + "\r\n" +
                                ">> Close data logfile: " + path + "\r\n");
}

TEST_F(WindowDataLog, NewFilesFollowTheUmask)
{
    // 0644 with the 077 bits cleared leaves 0600.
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
        // This record follows the first header. If it is missing from the final file, the second
        // open truncated the file.
        dlg.Log().WriteRawRecord(line.data(), static_cast<int32_t>(line.size()), dlg.Connection().GpsPort() != 0);
        // The second connect closes the open log itself.
        dlg.OpenLogAtConnect();
        // A different path means the two opens fell in different seconds, so the case cannot be
        // checked and is tried again.
        if (dlg.Log().LogPath() != first) {
            dlg.Log().Close();
            continue;
        }
        ASSERT_EQ(dlg.Log().IsOpen(), 1);
        dlg.Log().Close();
        const std::string file = ReadWholeFile(first);
        // The file is exactly one header long, so the first header and the "#Range" record are
        // gone. The name was reused and truncated, not moved to "_2".
        EXPECT_EQ(HeaderLength(file), file.size()) << "only the second header remains";
        return;
    }
    FAIL() << "no two opens within one second";
}

TEST_F(WindowDataLog, DeviceIdZeroAtTheFirstConnect)
{
    OpenLogIn("first");
    ASSERT_EQ(dlg.Log().IsOpen(), 1);
    // The last eight characters of the name.
    EXPECT_EQ(dlg.Log().LogFileName().substr(dlg.Log().LogFileName().size() - 8), "_ID_0000");
}

TEST_F(WindowDataLog, AFolderThatCannotBeMadeShowsTheErrorAndLogsNothing)
{
    // Two folder levels below a fresh temp folder, neither of which exists.
    const std::string folder = MakeTempFolder("missing") + "no/such/";
    SelectFolderText(folder);
    dlg.OpenLogAtConnect();
    EXPECT_EQ(dlg.Log().IsOpen(), 0);
    EXPECT_EQ(dlg.Log().IsActive(), 0);
    EXPECT_EQ(dlg.Log().File(), nullptr);
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_EQ(dialogs.Messages()[0], "Open data folder Error\n" + dlg.Log().LogPath());
    // rfind at position 0 is a prefix test: the reported path starts with the folder.
    EXPECT_EQ(dlg.Log().LogPath().rfind(folder, 0), 0u);

    // Records are ignored, and a disconnect prints nothing.
    const size_t before = dlg.ConsoleText().size();
    dlg.Connection().SetConnected(1);
    // 13 is the length of "#DeviceID 1\r\n".
    dlg.Log().WriteRawRecord("#DeviceID 1\r\n", 13, dlg.Connection().GpsPort() != 0);
    dlg.Log().Close();
    // Comparing sizes shows that neither the ignored record nor the close printed anything.
    EXPECT_EQ(dlg.ConsoleText().size(), before);
}

TEST_F(WindowDataLog, AFileAnotherWriterHoldsIsNeitherOpenedNorTruncated)
{
    const std::string folder = MakeTempFolder("held");
    dlg.Log().SetDataFolder(folder);
    dlg.Log().MakeLogName(dlg.Intake().Params().DeviceID);
    // Opened without O_TRUNC so "keep\n" stays. The exclusive flock taken next is what marks the
    // file as held by another writer.
    const int other = ::open(dlg.Log().LogPath().c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::write(other, "keep\n", 5), 5);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);

    // The second program records under the next free name.
    const std::string held = dlg.Log().LogPath();
    EXPECT_EQ(dlg.Log().Open(), 0);
    EXPECT_EQ(dlg.Log().IsOpen(), 1);
    EXPECT_EQ(dialogs.Messages().size(), 0u);
    // Drops ".log" (4 characters) and adds "_2.log".
    EXPECT_EQ(dlg.Log().LogPath(), held.substr(0, held.size() - 4) + "_2.log");
    // The held file keeps its content, so the log never truncated it.
    EXPECT_EQ(ReadWholeFile(held), "keep\n");
    dlg.Log().Close();
    ::close(other);
}

TEST_F(WindowDataLog, OpenLogRefusesWhileALogIsOpen)
{
    OpenLogIn("again");
    ASSERT_EQ(dlg.Log().IsOpen(), 1);
    std::FILE* const file = dlg.Log().File();
    // The refused open returns -1 and leaves the open stream as it was.
    EXPECT_EQ(dlg.Log().Open(), -1);
    EXPECT_EQ(dlg.Log().File(), file);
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
    // The parameters go back to defaults so these values do not reach later cases on the same
    // window.
    dlg.Intake().Params() = {};
}

TEST_F(WindowDataLog, AReportWriteFailureIsReportedOnce)
{
    // Every write to /dev/full fails with ENOSPC, although opening it succeeds.
    ASSERT_TRUE(dlg.Report().Open("/dev/full"));
    for (int i = 0; i < 3; ++i)
        dlg.WriteReportLine();
    // Three failed writes give one line.
    EXPECT_EQ(NewConsole(), ">> Report log write error: /dev/full: " +
                                std::string(std::strerror(ENOSPC)) + "\r\n");
    dlg.Report().Close();

    // The next report file is reported again, even when the system hands
    // out the same stream object for it.
    ASSERT_TRUE(dlg.Report().Open("/dev/full"));
    dlg.WriteReportLine();
    dlg.WriteReportLine();
    // One line for each opening: two failed writes on the new file give one more, two in all.
    EXPECT_EQ(CountOf(NewConsole(), ">> Report log write error: /dev/full: "), 2u);
    dlg.Report().Close();
}
