#include "logging/EventsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// An open file descriptor, closed on every way out.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

std::string TooLarge()
{
    return "larger than " + std::to_string(kMaxEventsBytes >> 20) + " MiB";
}

// The file's bytes, or why they could not be had. Missing: `missing` set.
std::string ReadBoundedFile(const std::string& path, bool& missing, std::string& why)
{
    const Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0) {
        missing = errno == ENOENT;
        why = std::strerror(errno);
        return {};
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) {
        why = std::strerror(errno);
        return {};
    }
    if (!S_ISREG(st.st_mode)) {
        why = S_ISDIR(st.st_mode) ? "is a folder" : "is not a regular file";
        return {};
    }
    if (st.st_size > kMaxEventsBytes) {
        why = TooLarge();
        return {};
    }
    // The size is read again as the file is read: it may grow meanwhile.
    std::string bytes;
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(file.fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            why = std::strerror(errno);
            return {};
        }
        if (n == 0)
            break;
        bytes.append(chunk, static_cast<size_t>(n));
        if (bytes.size() > static_cast<size_t>(kMaxEventsBytes)) {
            why = TooLarge();
            return {};
        }
    }
    return bytes;
}

}  // namespace

EventsFileRead ReadEventsFile(const std::string& eventsPath)
{
    EventsFileRead read;
    bool missing = false;
    std::string why;
    const std::string text = ReadBoundedFile(eventsPath, missing, why);
    if (missing)
        return read;
    if (why.empty()) {
        EventsCsvCheck check = ParseEventsCsvStrictly(text);
        read.marks = std::move(check.marks);
        why = std::move(check.problem);
    }
    read.problem = std::move(why);
    return read;
}
