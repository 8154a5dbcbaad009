// Folder path rules: component names, the Windows and POSIX path styles,
// and folder creation against a recorded file system.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "folderchooser/FolderList.h"
#include "folderchooser/FolderRules.h"

namespace {

// A file system held in memory that records every folder creation.
class FakeFolders : public FolderOps {
public:
    // Paths that IsFolder reports as existing. Tests seed roots such as "/" or "C:\\" here.
    std::set<std::string> folders;
    std::set<std::string> refused;  // creating these fails
    // Every creation attempt in call order, refused ones included, so tests can check exactly
    // which components TouchPath tried.
    std::vector<std::string> created;

    bool IsFolder(const std::string& path) const override { return folders.count(path) != 0; }
    // The attempt is recorded before the refusal check. A refused path never joins folders, so a
    // later IsFolder on it returns false.
    void CreateFolder(const std::string& path) override
    {
        created.push_back(path);
        if (!refused.count(path))
            folders.insert(path);
    }
};

// expected is TouchPath's result. In these cases 0 means valid or created, 1 means an invalid
// path, and 2 means a missing root or a failed creation.
struct PathCase {
    const char* path;
    int expected;
};

}  // namespace

TEST(IsFileNameValid, ComponentRules)
{
    // The NUL cases give their length explicitly, because a plain literal would end at the NUL.
    const std::pair<std::string, int> cases[] = {
        {"Data", 1},          {"New Folder", 1},    {"a.b", 1},
        {"x", 1},             {"\xB0grad", 1},      {"", 0},
        {" x", 0},            {"x ", 0},            {"\tx", 0},
        {"x\t", 0},           {".hidden", 0},       {"end.", 0},
        {".", 0},             {"..", 0},            {"a\"b", 0},
        {"a*b", 0},           {"a/b", 0},           {"a:b", 0},
        {"a<b", 0},           {"a>b", 0},           {"a?b", 0},
        {"a\\b", 0},          {"a|b", 0},           {"in side", 1},
        {std::string("abc\0def", 7), 0},           {std::string("\0", 1), 0},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(IsFileNameValid(name), expected) << '"' << name << '"';
}

// true asks only for a check. A Windows path needs a drive letter, a colon and a backslash, with
// valid components and single separators and no trailing separator, and "C:\\" alone is valid.
// FakeFolders is empty, so a valid result does not depend on the folder existing.
TEST(TouchPath, WindowsStyleCheck)
{
    const PathCase cases[] = {
        {"c:\\data", 0},          {"C:\\New Folder", 0},     {"C:\\", 0},
        {"z:\\a\\b\\c", 0},       {"C:\\New Folder.", 1},    {"C:\\ x", 1},
        {"C:\\Data\\", 1},        {"C:\\Data\\\\Echo", 1},   {"C:\\\\Data", 1},
        {"C:/Data", 1},           {"\\\\server\\share", 1},  {"Data", 1},
        {"", 1},                  {"C:", 1},                 {"1:\\Data", 1},
        {"C;\\Data", 1},          {"C:\\a:b", 1},            {"C:\\Data\\x?", 1},
    };
    for (const PathCase& c : cases) {
        FakeFolders fs;
        EXPECT_EQ(TouchPath(c.path, true, PathStyle::Windows, fs), c.expected) << c.path;
        EXPECT_TRUE(fs.created.empty()) << "checking must not create: " << c.path;
    }
}

// Posix paths must be absolute, with single "/" separators, no trailing "/", no "." or ".."
// components, and no backslash or colon in a name.
TEST(TouchPath, PosixStyleCheck)
{
    const PathCase cases[] = {
        {"/data", 0},        {"/New Folder", 0},   {"/", 0},
        {"/a/b/c", 0},       {"/New Folder.", 1},  {"/ x", 1},
        {"/data/", 1},       {"//data", 1},        {"/a//b", 1},
        {"data", 1},         {"/a/b:c", 1},        {"", 1},
        {"C:\\Data", 1},     {"/a\\b", 1},         {"/a/./b", 1},
        {"/a/../b", 1},      {"./a", 1},
    };
    for (const PathCase& c : cases) {
        FakeFolders fs;
        EXPECT_EQ(TouchPath(c.path, true, PathStyle::Posix, fs), c.expected) << c.path;
        EXPECT_TRUE(fs.created.empty()) << "checking must not create: " << c.path;
    }
}

// The roots are seeded so that creation could go ahead. Each case must still give 1 in both check
// and create mode, and no folder named by the text before the NUL may appear among the created
// paths.
TEST(TouchPath, ANulInAnyComponentIsRefusedInBothStyles)
{
    // "/x/abc\0def" must not create and accept "/x/abc".
    const std::pair<std::string, PathStyle> cases[] = {
        {std::string("/x/abc\0def", 11), PathStyle::Posix},
        {std::string("/abc\0", 5), PathStyle::Posix},
        {std::string("C:\\x\\abc\0def", 13), PathStyle::Windows},
    };
    for (const auto& [path, style] : cases) {
        FakeFolders fs;
        fs.folders = {"/", "C:\\"};
        EXPECT_EQ(TouchPath(path, true, style, fs), 1) << path.size();
        EXPECT_EQ(TouchPath(path, false, style, fs), 1) << path.size();
        // Components before the bad one may be made; the cut name never is.
        const std::string cut = path.substr(0, path.find('\0'));
        for (const std::string& made : fs.created)
            EXPECT_NE(made, cut);
    }
}

// The result is at most max bytes and backs off to the start of a UTF-8 character. Example: "/é"
// with max 2 would end in the lone byte \xC3, so only "/" is kept.
TEST(CutPathAtCharBoundary, NeverSplitsAUtf8Character)
{
    const struct {
        std::string path;
        size_t max;
        std::string expected;
    } cases[] = {
        {"/abc", 10, "/abc"},
        {"/abc", 3, "/ab"},
        {"/\xC3\xA9t\xC3\xA9", 6, "/\xC3\xA9t\xC3\xA9"},   // fits whole
        {"/\xC3\xA9t\xC3\xA9", 5, "/\xC3\xA9t"},            // two-byte character at the cut
        {"/\xC3\xA9", 2, "/"},
        {"/\xE2\x82\xAC\xE2\x82\xAC", 6, "/\xE2\x82\xAC"},  // three-byte euro signs
        {"/\xF0\x9F\x90\x9F", 4, "/"},                     // four-byte character
        {"\xC3\xA9", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CutPathAtCharBoundary(c.path, c.max), c.expected) << c.path << " " << c.max;
}

// A path of exactly kMaxFolderPath bytes is created with a single call. One byte more gives 1,
// with nothing created and no shortened path used.
TEST(TouchPath, PathsLongerThanTheLimitAreInvalidNotCut)
{
    // Cutting such a path would create some other folder than the one named.
    std::string path = "/";
    while (path.size() < kMaxFolderPath)
        path += 'a';
    ASSERT_EQ(path.size(), kMaxFolderPath);
    FakeFolders fs;
    fs.folders.insert("/");
    EXPECT_EQ(TouchPath(path, false, PathStyle::Posix, fs), 0);
    EXPECT_EQ(fs.created, std::vector<std::string>{path});

    FakeFolders longer;
    EXPECT_EQ(TouchPath(path + "b", false, PathStyle::Posix, longer), 1);
    EXPECT_TRUE(longer.created.empty());
}

// A root that is not already a folder gives 2, and no attempt is made to create it.
TEST(TouchPath, RootIsCreatedOnlyWhenItExists)
{
    FakeFolders empty;
    EXPECT_EQ(TouchPath("C:\\", false, PathStyle::Windows, empty), 2);
    EXPECT_EQ(TouchPath("/", false, PathStyle::Posix, empty), 2);
    EXPECT_TRUE(empty.created.empty());

    FakeFolders roots;
    roots.folders = {"C:\\", "/"};
    EXPECT_EQ(TouchPath("C:\\", false, PathStyle::Windows, roots), 0);
    EXPECT_EQ(TouchPath("/", false, PathStyle::Posix, roots), 0);
}

// Each prefix below the existing root is created, shortest first. The root itself is never passed
// to CreateFolder.
TEST(TouchPath, CreatesEachComponentFromLeftToRight)
{
    FakeFolders win;
    win.folders.insert("C:\\");
    EXPECT_EQ(TouchPath("C:\\A\\B\\C", false, PathStyle::Windows, win), 0);
    EXPECT_EQ(win.created, (std::vector<std::string>{"C:\\A", "C:\\A\\B", "C:\\A\\B\\C"}));

    FakeFolders posix;
    posix.folders.insert("/");
    EXPECT_EQ(TouchPath("/A/B/C", false, PathStyle::Posix, posix), 0);
    EXPECT_EQ(posix.created, (std::vector<std::string>{"/A", "/A/B", "/A/B/C"}));
}

// After "/A/B" is refused, TouchPath returns 2 without trying "/A/B/C".
TEST(TouchPath, StopsAtTheFirstComponentThatCannotBeCreated)
{
    FakeFolders fs;
    fs.refused.insert("/A/B");
    EXPECT_EQ(TouchPath("/A/B/C", false, PathStyle::Posix, fs), 2);
    EXPECT_EQ(fs.created, (std::vector<std::string>{"/A", "/A/B"}));
    EXPECT_TRUE(fs.IsFolder("/A"));  // made before the failure, kept
}

// " bad" fails only once it is reached, after "/A" has been created. In create mode the components
// are validated one at a time as creation goes on.
TEST(TouchPath, AnInvalidComponentStopsCreationBeforeIt)
{
    FakeFolders fs;
    EXPECT_EQ(TouchPath("/A/ bad/C", false, PathStyle::Posix, fs), 1);
    EXPECT_EQ(fs.created, std::vector<std::string>{"/A"});
}

// IsChooserPath accepts Windows drive paths, including a bare "d:", and absolute Posix paths. It
// rejects empty text and plain names such as "Network".
TEST(IsChooserPath, TreeSelections)
{
    EXPECT_TRUE(IsChooserPath("C:\\Data", PathStyle::Windows));
    EXPECT_TRUE(IsChooserPath("d:", PathStyle::Windows));
    EXPECT_FALSE(IsChooserPath("Network", PathStyle::Windows));
    EXPECT_FALSE(IsChooserPath("", PathStyle::Windows));
    EXPECT_TRUE(IsChooserPath("/", PathStyle::Posix));
    EXPECT_TRUE(IsChooserPath("/home/op", PathStyle::Posix));
    EXPECT_FALSE(IsChooserPath("home", PathStyle::Posix));
    EXPECT_FALSE(IsChooserPath("", PathStyle::Posix));
}

// The current folder goes first and the old list follows with no duplicates removed, so "/b/"
// appears twice and the non-folder entry is kept. With eleven old entries, "/f10/" is dropped and
// "/f9/" ends the list.
TEST(RebuildFolderList, CurrentOnTopAtMostTenOldKept)
{
    const std::vector<std::string> four = {"/a/", "/b/", "/c/", "Do not write data!"};
    EXPECT_EQ(RebuildFolderList("/b/", four),
              (std::vector<std::string>{"/b/", "/a/", "/b/", "/c/", "Do not write data!"}));
    EXPECT_EQ(RebuildFolderList("/x/", {}), std::vector<std::string>{"/x/"});

    std::vector<std::string> eleven;
    for (int i = 0; i < 11; ++i)
        eleven.push_back("/f" + std::to_string(i) + "/");
    const auto rebuilt = RebuildFolderList("/new/", eleven);
    ASSERT_EQ(rebuilt.size(), 11u);
    EXPECT_EQ(rebuilt.front(), "/new/");
    EXPECT_EQ(rebuilt.back(), "/f9/");
}
