// The "...." button on the started main window: the chooser's answer becomes
// the data folder, the console line, and the top of the folder list.

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "folderchooser/ValidateFolder.h"
#include "platform/Text.h"
#include "support/MainWindowFixture.h"
#include "ui/ControlTable.h"

namespace fs = std::filesystem;

namespace {

// Every test shares the window and scripted dialogs returned by StartedMainWindow and
// StartedDialogs, so SetUp wipes what the dialogs recorded and any answers still queued. Without
// that, a previous test's unused folder or Yes/No answer would be used up here. root is a fresh
// temporary folder for each test.
class BrowseButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dlg = &StartedMainWindow();
        dialogs = &StartedDialogs();
        dialogs->Clear();
        dialogs->folderAnswers.clear();
        dialogs->yesNoAnswers.clear();
        // mkdtemp replaces the trailing XXXXXX inside the buffer it is given, which is why pattern
        // is a mutable string. A null result means no folder was made, and the ASSERT then ends
        // SetUp.
        std::string pattern = fs::temp_directory_path().string() + "/browse.XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override
    {
        std::error_code ec;
        // The error_code overload reports a failed removal in ec and does not throw from TearDown.
        fs::remove_all(root, ec);
    }

    // Returns the data-folder combo box items in display order, so the newest entry comes first.
    std::vector<std::string> ListEntries() const
    {
        std::vector<std::string> entries;
        QComboBox* list = dlg->List(Id::DataFolder);
        for (int i = 0; i < list->count(); ++i)
            entries.push_back(FromQt(list->itemText(i)));
        return entries;
    }

    // Console lines end in "\r\n". end is the last terminator and start is the one before it.
    // Example: for "a\r\nb\r\n", end is 4 and start is 1, which gives "b". When there is only one
    // line, start is npos and the text runs from 0.
    std::string LastConsoleLine() const
    {
        const std::string text = dlg->ConsoleText();
        const size_t end = text.rfind("\r\n");
        const size_t start = text.rfind("\r\n", end - 1);
        return text.substr(start == std::string::npos ? 0 : start + 2,
                           end - (start == std::string::npos ? 0 : start + 2));
    }

    CVessaDlg* dlg = nullptr;
    ScriptedDialogs* dialogs = nullptr;
    std::string root;
};

}  // namespace

// A single queued answer stands for the operator picking root. The click must open the folder
// dialog with the titles shown below, store root with a trailing "/", echo it to the console and
// put it at the top of the list.
TEST_F(BrowseButtonTest, ConfirmingAFolderMakesItTheDataFolderWithASeparator)
{
    const std::vector<std::string> before = ListEntries();
    dialogs->folderAnswers = {root};
    QTest::mouseClick(dlg->Button(Id::BrowseFolder), Qt::LeftButton);

    ASSERT_FALSE(dialogs->shown.empty());
    EXPECT_EQ(dialogs->shown[0].kind, "folder");
    EXPECT_EQ(dialogs->shown[0].title, "Browse for Folder for data log Files");
    EXPECT_EQ(dialogs->shown[0].text,
              "Select the folder where you want to store the CORVALA data log files");
    EXPECT_EQ(dlg->Log().DataFolder(), root + "/");
    EXPECT_EQ(LastConsoleLine(), ">> Data Log Folder:" + root + "/");
    // The next log is named in the new folder.
    EXPECT_EQ(dlg->Log().LogPath().rfind(root + "/", 0), 0u) << dlg->Log().LogPath();

    std::vector<std::string> expected{root + "/"};
    // The old entries follow the new one in their old order, capped at ten, so the list never
    // holds more than eleven.
    for (size_t i = 0; i < before.size() && i < 10; ++i)
        expected.push_back(before[i]);
    EXPECT_EQ(ListEntries(), expected);
    EXPECT_EQ(dlg->ControlText(Id::DataFolder), root + "/");
}

// "/" already ends in a separator, so no second "/" is added.
TEST_F(BrowseButtonTest, TheRootKeepsItsSingleSeparator)
{
    dialogs->folderAnswers = {std::string("/")};
    dlg->BrowseDataFolder();
    EXPECT_EQ(dlg->Log().DataFolder(), "/");
    EXPECT_EQ(LastConsoleLine(), ">> Data Log Folder:/");
}

// With no folder answer queued, the chooser returns nothing. The current folder stays, but it is
// still pushed to the top of the list and written to the console, and no message box is shown.
TEST_F(BrowseButtonTest, CancelKeepsTheFolderButStillListsItAndWritesTheLine)
{
    dlg->Log().SetDataFolder(root + "/Kept/");
    const std::vector<std::string> before = ListEntries();
    dlg->BrowseDataFolder();  // no answer queued: the operator cancels

    EXPECT_EQ(dlg->Log().DataFolder(), root + "/Kept/");
    EXPECT_EQ(LastConsoleLine(), ">> Data Log Folder:" + root + "/Kept/");
    const std::vector<std::string> after = ListEntries();
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after[0], root + "/Kept/");
    // The list grows by one and is capped at eleven. Example: 11 entries before the cancel give 11
    // after, not 12.
    EXPECT_EQ(after.size(), std::min<size_t>(before.size() + 1, 11));
    EXPECT_TRUE(dialogs->Messages().empty());
}

// The answers are used in order. The path with a trailing separator is refused with a message and
// the chooser reopens. wanted is then asked about and declined. The chooser reopens once more and
// wanted is accepted with Yes, so there are two questions and the folder is created.
TEST_F(BrowseButtonTest, TheChooserStaysOpenUntilAFolderIsAccepted)
{
    const std::string bad = root + "/trailing/";
    const std::string wanted = root + "/New Folder/Inner";
    // Invalid, then declined, then accepted with Yes.
    dialogs->folderAnswers = {bad, wanted, wanted};
    dialogs->yesNoAnswers = {false, true};
    dlg->BrowseDataFolder();

    EXPECT_EQ(dialogs->Messages(), std::vector<std::string>{FolderInvalidMessage(bad)});
    size_t questions = 0;
    for (const auto& s : dialogs->shown)
        questions += s.kind == "question";
    EXPECT_EQ(questions, 2u);
    EXPECT_TRUE(fs::is_directory(wanted));
    EXPECT_EQ(dlg->Log().DataFolder(), wanted + "/");
}

TEST_F(BrowseButtonTest, AFolderThatCannotBeCreatedLeavesTheDataFolderAlone)
{
    const std::string before = dlg->Log().DataFolder();
    fs::create_directory(root + "/A");
    { std::FILE* f = std::fopen((root + "/A/B").c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
    const std::string blocked = root + "/A/B/C";
    // After the creation fails, the chooser reopens, and nullopt cancels it there. The data folder
    // must stay unchanged.
    dialogs->folderAnswers = {blocked, std::nullopt};
    dialogs->yesNoAnswers = {true};
    dlg->BrowseDataFolder();
    EXPECT_EQ(dialogs->Messages(), std::vector<std::string>{FolderNotCreatedMessage(blocked)});
    EXPECT_EQ(dlg->Log().DataFolder(), before);
}

// Twelve presses fill a list capped at eleven. It ends newest first, F11 down to F1, with F0
// pushed off the bottom.
TEST_F(BrowseButtonTest, ElevenPressesKeepElevenEntries)
{
    for (int i = 0; i < 12; ++i) {
        const std::string folder = root + "/F" + std::to_string(i);
        fs::create_directory(folder);
        dialogs->folderAnswers = {folder};
        dlg->BrowseDataFolder();
        EXPECT_LE(ListEntries().size(), 11u);
    }
    const std::vector<std::string> entries = ListEntries();
    ASSERT_EQ(entries.size(), 11u);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(entries[static_cast<size_t>(i)], root + "/F" + std::to_string(11 - i) + "/");
}
