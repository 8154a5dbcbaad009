#include "logging/LogFileIo.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace {

// A record that went out only in part (a full disk, a file size limit) is
// cut off again, so the file ends after the last whole record. Files that
// cannot be cut (a device, a pipe) keep what went out.
void CutBackPartialRecord(int fd, size_t written)
{
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    if (end < 0 || static_cast<uint64_t>(end) < written)
        return;
    const off_t recordStart = end - static_cast<off_t>(written);
    if (::ftruncate(fd, recordStart) == 0)
        ::lseek(fd, recordStart, SEEK_SET);
}

}  // namespace

std::FILE* CreateLogFile(const std::string& path, int& error)
{
    error = 0;
    // O_NOFOLLOW: a link at the name is not written through. O_NONBLOCK:
    // a FIFO there is not waited on.
    const int fd = ::open(path.c_str(),
                          O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        error = errno == ELOOP ? EEXIST : errno;
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Truncate only once the lock is held, so a file another writer holds
    // is left intact; its name is taken.
    struct stat st {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &st) != 0 ||
        (S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0)) {
        error = errno == EWOULDBLOCK ? EEXIST : errno;
        ::close(fd);
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        error = errno;
        ::close(fd);
        return nullptr;
    }
    return file;
}

int WriteWholeRecord(std::FILE* file, const char* data, size_t size)
{
    if (!file)
        return EBADF;
    const int fd = ::fileno(file);
    size_t written = 0;
    int error = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, data + written, size - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            break;
        }
        if (n == 0) {
            error = EIO;
            break;
        }
        written += static_cast<size_t>(n);
    }
    if (error != 0 && written > 0)
        CutBackPartialRecord(fd, written);
    return error;
}

int SyncAndCloseLogFile(std::FILE* file)
{
    if (!file)
        return 0;
    int error = 0;
    if (std::fflush(file) != 0)
        error = errno;
    if (::fsync(::fileno(file)) != 0 && errno != EINVAL && errno != EROFS && error == 0)
        error = errno;
    if (std::fclose(file) != 0 && error == 0)
        error = errno;
    return error;
}
