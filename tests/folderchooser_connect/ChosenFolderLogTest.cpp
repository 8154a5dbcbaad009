// A folder chosen in the chooser, created on the operator's Yes, receives the
// data log of the next connection (instrument on a pseudo-terminal as COM1).

#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/MainWindowFixture.h"
#include "support/Pty.h"
#include "ui/ControlTable.h"

namespace fs = std::filesystem;

namespace {

// Lists only the .log files directly inside folder. With the error_code overload, a missing folder
// gives an empty list instead of an exception.
std::vector<fs::path> LogsIn(const fs::path& folder)
{
    std::vector<fs::path> logs;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".log")
            logs.push_back(entry.path());
    return logs;
}

// Binary mode keeps the "\r\n" line ends exactly as written.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// The whole path from choosing a folder to logging in it. The chooser creates a three-level
// folder, a connect opens the log there, instrument lines reach it, and a disconnect closes it.
TEST(ChosenFolder, ANewNestedFolderReceivesTheDataLogOfTheNextConnect)
{
    CVessaDlg& dlg = StartedMainWindow();
    ScriptedDialogs& dialogs = StartedDialogs();
    std::string pattern = fs::temp_directory_path().string() + "/chosen.XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string root = pattern;
    const std::string folder = root + "/Survey/Day 1/Line3";

    dialogs.folderAnswers = {folder};
    // One Yes, which is the answer to creating the nested folder.
    dialogs.yesNoAnswers = {true};
    QTest::mouseClick(dlg.Button(Id::BrowseFolder), Qt::LeftButton);
    ASSERT_TRUE(fs::is_directory(folder));
    ASSERT_EQ(dlg.Log().DataFolder(), folder + "/");
    ASSERT_EQ(dlg.ControlText(Id::DataFolder), folder + "/");

    PtyPair instrument;
    // The pseudo-terminal is opened as port 1 and named COM1 below. With the GPS port set to
    // "none", only the instrument port takes part in the connect.
    ASSERT_TRUE(OpenPtyAsPort(1, instrument));
    dlg.SetControlText(Id::DevicePort, "COM1");
    dlg.SetControlText(Id::GpsPort, "none");
    // The dialog record is cleared so that the Messages check after the connect sees only what the
    // connect produced.
    dialogs.Clear();

    // OnConnect toggles the connection: this call connects, and the one further down disconnects.
    dlg.OnConnect();
    ASSERT_EQ(dlg.Connection().Connected(), 1) << dlg.ConsoleText();
    EXPECT_TRUE(dialogs.Messages().empty());
    const std::vector<fs::path> logs = LogsIn(folder);
    ASSERT_EQ(logs.size(), 1u) << dlg.ConsoleText();
    EXPECT_EQ(logs[0].string(), dlg.Log().LogPath());
    EXPECT_NE(dlg.ConsoleText().find(">> Open data log file: " + dlg.Log().LogPath() + "\r\n"),
              std::string::npos);

    // Instrument lines reach the file in the chosen folder.
    const std::string lines = "#DeviceID 7\r\n#Range,m 10\r\n#Interval,sec 0.5\r\n";
    // Bytes written to the master side arrive at the window as instrument output. WaitUntil then
    // polls until the "#DeviceID 7" line has been parsed.
    ASSERT_EQ(::write(instrument.master, lines.data(), lines.size()),
              static_cast<ssize_t>(lines.size()));
    EXPECT_TRUE(WaitUntil([&] { return dlg.Intake().Params().DeviceID == 7; }));

    dlg.OnConnect();  // disconnect closes the log
    EXPECT_EQ(dlg.Log().IsOpen(), 0);
    const std::string text = ReadFile(logs[0]);
    // The log file must start with the dashed separator line.
    EXPECT_EQ(text.rfind("-------------------------------------------------------\r\n", 0), 0u);
    EXPECT_NE(text.find("#DeviceID 7"), std::string::npos) << text;

    ClosePty(instrument);
    std::error_code ec;
    fs::remove_all(root, ec);
}
