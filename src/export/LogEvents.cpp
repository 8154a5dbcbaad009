#include "export/LogEvents.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Far above any events file the program writes (a mark is a line of some
// 100 bytes); a larger file is something else and is not read into memory.
constexpr off_t kMaxBytes = 16 << 20;

// An open file descriptor, closed on every way out.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The file's bytes, or why they could not be had. Missing: `missing` set.
std::string ReadSmallFile(const std::string& path, bool& missing, std::string& why)
{
    // O_NONBLOCK: a FIFO at the name is refused below instead of waiting.
    const Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    const int fd = file.fd;
    if (fd < 0) {
        missing = errno == ENOENT;
        why = std::strerror(errno);
        return {};
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        why = std::strerror(errno);
        return {};
    }
    if (!S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? "is a folder" : "is not a regular file";
        return {};
    }
    if (st.st_size > kMaxBytes) {
        why = "larger than " + std::to_string(kMaxBytes >> 20) + " MiB";
        return {};
    }
    std::string bytes;
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            why = std::strerror(errno);
            return {};
        }
        if (n == 0)
            break;
        bytes.append(chunk, static_cast<size_t>(n));
        if (bytes.size() > static_cast<size_t>(kMaxBytes)) {
            why = "larger than " + std::to_string(kMaxBytes >> 20) + " MiB";
            return {};
        }
    }
    return bytes;
}

}  // namespace

LogEvents ReadLogEvents(const std::string& input)
{
    LogEvents events;
    events.path = EventsPathFor(input);
    bool missing = false;
    std::string why;
    const std::string text = ReadSmallFile(events.path, missing, why);
    if (missing)
        return events;
    if (why.empty()) {
        EventsCsvCheck check = ParseEventsCsvStrictly(text);
        events.marks = std::move(check.marks);
        why = std::move(check.problem);
    }
    if (!why.empty())
        events.problem = "events file " + events.path + ": " + why + "; exported without event marks";
    return events;
}
