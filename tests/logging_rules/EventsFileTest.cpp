// The events file beside a played log, read as the exporter reads it: what
// is no regular file, too large or not strictly an events file gives no
// marks and one problem, without blocking, growing memory or reading for
// long; and the lenient reading passes over numbers an int cannot hold.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "logging/EventMarks.h"
#include "logging/EventsFile.h"

namespace {

// The same header that EventsCsv writes; the strict reading requires it as the first line.
constexpr const char* kHeader = "number,local_time,utc_time,ping,latitude,longitude,altitude_m,text\r\n";
constexpr const char* kMark = "1,2026-12-13 19:27:24,,1201,,,8.234,ROV down\r\n";

// Makes a unique folder with mkdtemp. path stays empty if that fails, which the test asserts
// against, and the destructor removes the folder with its contents.
struct Folder {
    Folder()
    {
        char name[] = "/tmp/pelagrix-events-XXXXXX";
        if (::mkdtemp(name))
            path = name;
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::string path;
};

void Write(const std::string& path, const std::string& text)
{
    // Binary mode keeps CRLF as given, and the temporary stream is flushed and closed before the
    // call returns.
    std::ofstream(path, std::ios::binary) << text;
}

// Opens a FIFO's writing end once `deadline` has passed without `done`, so
// a reader that waits in open() is let go (and the case fails) instead of
// hanging the test.
class FifoWatchdog {
public:
    // Waits up to the deadline for the destructor's signal. If that signal never comes, it opens
    // the write end without blocking, which frees a reader stuck opening the FIFO. When no reader
    // is waiting, that open fails and is ignored.
    FifoWatchdog(std::string fifo, std::chrono::seconds deadline)
        : m_Thread([this, fifo = std::move(fifo), deadline] {
              std::unique_lock<std::mutex> lock(m_Mutex);
              if (m_Done.wait_for(lock, deadline, [this] { return m_Finished; }))
                  return;
              m_Fired = true;
              const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
              if (fd >= 0)
                  ::close(fd);
          })
    {
    }
    // Sets the flag under the lock before notifying, so the thread cannot miss the signal between
    // its check and its wait. Joining the thread keeps it from outliving the members it uses.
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
    // Atomic because the watchdog thread writes it while the test thread reads it through Fired().
    std::atomic<bool> m_Fired{false};
    // Declared last so the mutex, the condition variable and the flags are constructed before the
    // thread starts using them.
    std::thread m_Thread;
};

TEST(EventsFile, WhatIsNoEventsFileGivesNoMarksAndOneProblem)
{
    const Folder folder;
    ASSERT_FALSE(folder.path.empty());
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> make;
        const char* problem;  // empty: read without a problem
        size_t marks;
    };
    // The sparse file reaches 2 GiB through truncate without writing the data, so only a size
    // check can reject it quickly. The header plus kMaxEventsBytes newlines is larger than the
    // bound by exactly the header's length.
    const Case cases[] = {
        {"no events file", [](const std::string&) {}, "", 0},
        {"an events file", [](const std::string& p) { Write(p, std::string(kHeader) + kMark); }, "", 1},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "is not a regular file", 0},
        {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }, "is a folder", 0},
        {"a link to /dev/zero",
         [](const std::string& p) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); },
         "is not a regular file", 0},
        {"a 2 GB sparse file",
         [](const std::string& p) {
             Write(p, kHeader);
             ASSERT_EQ(::truncate(p.c_str(), 2LL << 30), 0);
         },
         "larger than 16 MiB", 0},
        {"a file just over the bound",
         [](const std::string& p) { Write(p, std::string(kHeader) + std::string(kMaxEventsBytes, '\n')); },
         "larger than 16 MiB", 0},
        {"a mark number no int holds",
         [](const std::string& p) { Write(p, std::string(kHeader) + kMark + "1e300,x,y,100,,,,n\r\n"); },
         "line 3: the mark number \"1e300\" is not a whole number from 1", 0},
        {"a ping number no int holds",
         [](const std::string& p) {
             Write(p, std::string(kHeader) + "2,2026-12-13 19:27:24,,99999999999,,,,n\r\n");
         },
         "line 2: the ping number \"99999999999\" is not a whole number", 0},
        {"marks without the header", [](const std::string& p) { Write(p, kMark); },
         "line 1: not the events header", 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A numbered file per case, so what one case creates cannot affect the next.
        const std::string path = folder.path + "/" + std::to_string(++n) + ".events.csv";
        c.make(path);
        const auto start = std::chrono::steady_clock::now();
        EventsFileRead read;
        {
            // Scoped so the watchdog's destructor joins its thread before the elapsed time is
            // measured.
            const FifoWatchdog watchdog(path, std::chrono::seconds(10));
            read = ReadEventsFile(path);
            EXPECT_FALSE(watchdog.Fired()) << c.what << ": the read waited";
        }
        // Five seconds is below the watchdog's ten, so a slow read fails here even if the watchdog
        // never fires.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.what;
        EXPECT_EQ(read.marks.size(), c.marks) << c.what;
        // Only the start of the problem is compared, so the expected text may be a prefix.
        EXPECT_EQ(read.problem.substr(0, std::string(c.problem).size()), c.problem) << c.what;
        // Checks both ways that a problem appears exactly when one is expected.
        EXPECT_EQ(read.problem.empty(), std::string(c.problem).empty()) << c.what << ": " << read.problem;
    }
}

TEST(EventsFile, LenientReadingPassesOverNumbersNoIntHolds)
{
    // Lines whose mark number or ping does not fit an int, or is not a number at all, are skipped.
    // The last line is kept even though its local time is "x", because the lenient reading does
    // not check the times.
    const std::string text = std::string(kHeader) + "1e300,x,y,100,,,,n\r\n" +
                             "3,x,y,1e300,,,,n\r\n" + "nan,x,y,5,,,,n\r\n" + "4,x,y,-5e9,,,,n\r\n" +
                             "5,x,y,77,,,,kept\r\n";
    const std::vector<EventMark> marks = ParseEventsCsv(text);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].number, 5);
    EXPECT_EQ(marks[0].ping, 77);
}

}  // namespace
