// A settings file that is not a plain file of the program's own: a link to
// another file, a link to a device, a FIFO, a folder, an unreadable file;
// and stored switches that are no switch. Each is named in the console,
// start-up never blocks, nothing is written through a link or over what is
// not the program's file, and the defaults are taken.

#include <QSettings>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "app/CVessaDlg.h"
#include "app/SettingsRules.h"
#include "platform/SettingsFileCheck.h"
#include "platform/UserSettings.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "ui/ControlTable.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Opens the FIFO's writing end if start-up has not finished by the
// deadline, so a start-up that waits in open() goes on (and the case fails)
// instead of hanging the test.
class FifoWatchdog {
public:
    explicit FifoWatchdog(std::string fifo)
        : m_Thread([this, fifo = std::move(fifo)] {
              std::unique_lock<std::mutex> lock(m_Mutex);
              if (m_Done.wait_for(lock, std::chrono::seconds(20), [this] { return m_Finished; }))
                  return;
              m_Fired = true;
              const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
              if (fd >= 0)
                  ::close(fd);
          })
    {
    }
    ~FifoWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Finished = true;
        }
        m_Done.notify_all();
        m_Thread.join();
    }
    bool Fired() const { return m_Fired; }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Done;
    bool m_Finished = false;
    std::atomic<bool> m_Fired{false};
    std::thread m_Thread;
};

// Starts a window of its own over whatever is at the settings file's name,
// saves its settings as a connect and a close do, and destroys it; returns
// its console.
std::string StartSaveAndClose(bool& blocked, const std::function<void(CVessaDlg&)>& check = {})
{
    const std::string path = UserSettingsPath();
    const FifoWatchdog watchdog(path);
    auto window = std::make_unique<CVessaDlg>();
    window->SetDialogs(std::make_unique<ScriptedDialogs>());
    window->OnInitDialog();
    blocked = watchdog.Fired();
    if (check)
        check(*window);
    window->SaveSettings();
    StoreUserSetting(QStringLiteral("Display/ClockAxis"), false);
    const std::string console = window->ConsoleText();
    window.reset();
    return console;
}

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The shared window of other cases polls the ports, and each poll
        // reads the store: with a FIFO at the store's name that read would
        // wait. Only the window of the case itself may live.
        ReleaseStartedMainWindow();
        path = UserSettingsPath();
        ASSERT_EQ(path, UserSettings().fileName().toStdString());
        folder = fs::path(path).parent_path().string();
        fs::create_directories(folder);
        fs::remove_all(path);
        other = folder + "/other.ini";
    }
    void TearDown() override
    {
        fs::remove_all(path);
        fs::remove_all(other);
    }
    std::string path;
    std::string folder;
    std::string other;
};

TEST_F(SettingsFile, ALinkToAFileBecomesAFileOfItsOwnAndItsTargetIsLeftAsItWas)
{
    const std::string text = "[Pelagrix01]\nRange,m=10\n";
    Write(other, text);
    ASSERT_EQ(::symlink(other.c_str(), path.c_str()), 0);
    bool blocked = false;
    const std::string console = StartSaveAndClose(blocked, [](CVessaDlg& dlg) {
        EXPECT_EQ(dlg.ControlText(Id::Range), "10") << "the link's text is used";
    });
    EXPECT_FALSE(blocked);
    EXPECT_EQ(ReadText(other), text);
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "the link is replaced, not written through";
    EXPECT_NE(ReadText(path).find("ClockAxis"), std::string::npos) << "the program's own file is written";
    EXPECT_NE(console.find(">> Settings: " + path + " was a link to " + other +
                           "; it is now a file of its own with the same text"),
              std::string::npos)
        << console;
}

TEST_F(SettingsFile, WhatCannotBeUsedIsNamedLeftAloneAndTheDefaultsAreTaken)
{
    const std::string device = folder + "/zero-device";
    struct Case {
        const char* what;
        std::function<bool()> make;  // false: cannot be made here
        const char* problem;
        std::function<bool(const struct stat&)> leftAlone;
    };
    const auto isChar = [](const struct stat& st) { return S_ISCHR(st.st_mode); };
    const Case cases[] = {
        {"a FIFO", [&] { return ::mkfifo(path.c_str(), 0644) == 0; }, " is not a regular file",
         [](const struct stat& st) { return S_ISFIFO(st.st_mode); }},
        {"a folder", [&] { return fs::create_directory(path); }, " is a folder",
         [](const struct stat& st) { return S_ISDIR(st.st_mode); }},
        {"a link to a device",
         [&] {
             // A device node of the test's own (the null device's numbers),
             // so a program that wrote over it would not touch /dev.
             fs::remove(device);
             return ::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 &&
                    ::symlink(device.c_str(), path.c_str()) == 0;
         },
         " is a link to ", [](const struct stat& st) { return S_ISLNK(st.st_mode); }},
        {"a link to nothing", [&] { return ::symlink((folder + "/gone.ini").c_str(), path.c_str()) == 0; },
         " is a link to ", [](const struct stat& st) { return S_ISLNK(st.st_mode); }},
        {"an unreadable file",
         [&] {
             Write(path, "[Pelagrix01]\nRange,m=10\n");
             // The superuser reads any file: the case needs another user.
             return ::geteuid() != 0 && ::chmod(path.c_str(), 0) == 0;
         },
         " cannot be read: ", [](const struct stat& st) { return S_ISREG(st.st_mode); }},
    };
    for (const Case& c : cases) {
        fs::remove_all(path);
        {
            // A value the defaults would not give, where the file used to be.
            QSettings store = UserSettings();
            store.clear();
            store.sync();
        }
        fs::remove_all(path);
        if (!c.make()) {
            std::cout << "[ SKIPPED  ] " << c.what << ": cannot be made here\n";
            continue;
        }
        bool blocked = false;
        const std::string console = StartSaveAndClose(blocked, [&](CVessaDlg& dlg) {
            EXPECT_EQ(dlg.ControlText(Id::Range), "20") << c.what << ": the default";
        });
        EXPECT_FALSE(blocked) << c.what << ": start-up waited on the file";
        EXPECT_NE(console.find(">> Settings: " + path + c.problem), std::string::npos)
            << c.what << ": " << console;
        EXPECT_NE(console.find("; it is left alone, the defaults are used and nothing is stored "
                               "this run.\r\n"),
                  std::string::npos)
            << c.what << ": " << console;
        struct stat st {};
        ASSERT_EQ(::lstat(path.c_str(), &st), 0) << c.what;
        EXPECT_TRUE(c.leftAlone(st)) << c.what << ": replaced by the save";
        if (std::string(c.what) == "a link to a device") {
            ASSERT_EQ(::lstat(device.c_str(), &st), 0);
            EXPECT_TRUE(isChar(st)) << "the device is left as it was";
        }
    }
    fs::remove(device);
    fs::remove_all(path);
    EXPECT_EQ(UserSettings().fileName().toStdString(), path)
        << "the store is the real file again once the window is gone";
}

TEST_F(SettingsFile, SwitchesThatAreNoSwitchAreNamedAndOff)
{
    Write(path, "[Display]\nNight=\xff\xfe\nDepthFigure=2\nClockAxis=true\n");
    bool blocked = false;
    const std::string console = StartSaveAndClose(blocked, [](CVessaDlg& dlg) {
        EXPECT_FALSE(dlg.Options().Night());
        EXPECT_FALSE(dlg.Echogram().DepthFigureShown());
        EXPECT_TRUE(dlg.Echogram().ClockAxis()) << "a good switch is taken";
    });
    EXPECT_NE(console.find(">> Settings: Display/DepthFigure=2 is not true or false; using false.\r\n"),
              std::string::npos)
        << console;
    EXPECT_NE(console.find(">> Settings: Display/Night="), std::string::npos) << console;
    EXPECT_EQ(console.find("ClockAxis=true is not"), std::string::npos) << console;
}

TEST(ReadSwitchText, TheStoresWordsAndDigitsOnly)
{
    const struct {
        const char* text;
        std::optional<bool> on;
    } cases[] = {{"true", true}, {"TRUE", true}, {"1", true},       {"false", false},
                 {"False", false}, {"0", false}, {"2", std::nullopt}, {"", std::nullopt},
                 {"\xff\xfe", std::nullopt}, {" true", std::nullopt}, {"yes", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(ReadSwitchText(c.text), c.on) << c.text;
}

}  // namespace
