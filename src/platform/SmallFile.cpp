/*
 * Reads a whole small file into memory: opens it without blocking, checks by fstat on that same
 * descriptor that it is a regular file no larger than kMaxSmallFileBytes, then reads it in 64 KiB
 * chunks to the end of the file. On any failure it returns an empty string and sets `why`.
 */
#include "platform/SmallFile.h"

#include "platform/FileHandle.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string TooLarge()
{
    // With the limit of 16 << 20 bytes this gives "larger than 16 MiB".
    return "larger than " + std::to_string(kMaxSmallFileBytes >> 20) + " MiB";
}

}  // namespace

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
    if (st.st_size > kMaxSmallFileBytes) {
        why = TooLarge();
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
        // Checked again as the bytes arrive, since the file may have grown after fstat reported
        // its size.
        if (bytes.size() > static_cast<size_t>(kMaxSmallFileBytes)) {
            why = TooLarge();
            return {};
        }
    }
    return bytes;
}
