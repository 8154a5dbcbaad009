// The events file beside a played log, on the running window: whatever is
// at its name (a FIFO, a folder, a link to /dev/zero, a 2 GB sparse file, a
// mark with a number no int holds), the playback runs to its end at once,
// draws no mark and names the file once in the console.

#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "at_sea/LiveInstrument.h"
#include "logging/EventMarks.h"
#include "support/MainWindowFixture.h"
#include "support/TestHooks.h"
#include "ui/ControlTable.h"

#include "../playback/PlaybackHarness.h"

namespace {

// Plays a four-ping log once per case, each time with something at the events file's name that is
// no usable events file. The playback is started by clicking Select Input File with the log's path
// queued as the file answer. The test then checks three things from the console text and mark
// columns recorded before the click: the playback ended, the console names the events file exactly
// once with the case's problem, and no mark column was added. A watchdog thread frees a playback
// stuck opening a FIFO and flags the case as failed.
constexpr const char* kHeader = "number,local_time,utc_time,ping,latitude,longitude,altitude_m,text\r\n";

TEST(PlayedEventsFile, WhatIsNoEventsFileIsNamedOnceAndThePlaybackRuns)
{
    CVessaDlg& dlg = StartedMainWindow();
    ASSERT_TRUE(ShowFocused(dlg));
    DisconnectInstrument();
    TempFolder folder;
    std::string log;
    for (int n = 1; n <= 4; ++n)
        log += RampPing(n);
    WriteBytes(folder.File("played.log"), log);
    const std::string events = folder.File("played.events.csv");

    struct Case {
        const char* what;
        std::function<void()> make;
        const char* problem;
    };
    const Case cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(events.c_str(), 0644), 0); }, "is not a regular file"},
        {"a folder", [&] { std::filesystem::create_directory(events); }, "is a folder"},
        {"a link to /dev/zero", [&] { ASSERT_EQ(::symlink("/dev/zero", events.c_str()), 0); },
         "is not a regular file"},
        {"a 2 GB sparse file",
         [&] {
             WriteBytes(events, kHeader);
             // 2LL << 30 is 2147483648 bytes, so the sparse file lies far past the 16 MiB limit
             // that the expected problem text names.
             ASSERT_EQ(::truncate(events.c_str(), 2LL << 30), 0);
         },
         "larger than 16 MiB"},
        {"a mark number no int holds",
         [&] { WriteBytes(events, std::string(kHeader) + "1e300,x,y,2,,,,n\r\n"); },
         "line 2: the mark number \"1e300\" is not a whole number from 1"},
        {"a mark the exporter refuses (no local time)",
         [&] { WriteBytes(events, std::string(kHeader) + "3,,,2,,,,n\r\n"); },
         "line 2: the local time"},
    };
    for (const Case& c : cases) {
        // Clears what the case before left, since mkfifo, symlink and create_directory each fail
        // on an existing path.
        std::filesystem::remove_all(events);
        c.make();
        // A playback that waits on a FIFO is let go after a while, and fails.
        std::atomic<bool> done{false};
        std::atomic<bool> released{false};
        std::thread watchdog([&] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!done && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // A write-side open lets a reader blocked opening the FIFO go on; with O_NONBLOCK and
            // no reader it fails, so fd stays negative and nothing is closed.
            if (!done) {
                released = true;
                const int fd = ::open(events.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
            }
        });
        // Baselines taken before the click, so only this case's console output and mark columns
        // are compared.
        const size_t consoleBefore = dlg.ConsoleText().size();
        const size_t marksBefore = dlg.Echogram().EventMarkColumns().size();
        StartedDialogs().fileAnswers.push_back(folder.File("played.log"));
        QTest::mouseClick(dlg.Button(Id::SelectInputFile), Qt::LeftButton);
        // Set once the click returns; the assertions below expect the playback to have ended by
        // then.
        done = true;
        watchdog.join();
        EXPECT_FALSE(released) << c.what << ": the playback waited on the events file";
        ASSERT_TRUE(InEndedState(dlg)) << c.what;
        const std::string console = dlg.ConsoleText().substr(consoleBefore);
        const std::string line = ">> Events file " + events + ": " + c.problem;
        EXPECT_EQ(CountOf(console, ">> Events file "), 1u) << c.what << ": " << console;
        EXPECT_NE(console.find(line), std::string::npos) << c.what << ": " << console;
        EXPECT_NE(console.find("; played without event marks.\r\n"), std::string::npos) << c.what;
        EXPECT_LE(dlg.Echogram().EventMarkColumns().size(), marksBefore) << c.what << ": no mark drawn";
    }
    std::filesystem::remove_all(events);
}

}  // namespace
