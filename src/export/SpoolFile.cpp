/*
 * Holds text in an unnamed file. Text gathers in the TextOutput buffer, Flush writes it to the
 * descriptor and empties the buffer, and CopyTo rewinds and streams the whole file into another
 * output in 64 KiB chunks. The first system error is kept and stops every later write and read.
 */
#include "export/SpoolFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "export/TemporaryOutputs.h"

namespace {

// A file that has no name: O_TMPFILE where the file system has it, else a
// new name removed at once (registered meanwhile, so a signal in between
// leaves nothing either).
int OpenUnnamed(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // Any other error from the O_TMPFILE open is returned as is; only these three fall back to a
    // named file.
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return fd;
    static std::atomic<unsigned> counter{0};
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::string path = folder + "/.pelagrix-export-" + std::to_string(::getpid()) + "-spool-" +
                                 std::to_string(counter++) + ".part";
        RegisterTemporaryOutput(path.c_str());
        const int named = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // errno is saved because the unlink and unregister calls may change it.
        const int error = errno;
        if (named >= 0)
            ::unlink(path.c_str());
        UnregisterTemporaryOutput(path.c_str());
        // EEXIST means the name is taken, so the next counter value is tried, up to 100 times.
        if (named >= 0 || error != EEXIST) {
            errno = error;
            return named;
        }
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

SpoolFile::SpoolFile(const std::string& folder)
{
    m_Fd = OpenUnnamed(folder.empty() ? std::string(".") : folder);
    if (m_Fd < 0)
        Fail(errno);
}

SpoolFile::~SpoolFile()
{
    if (m_Fd >= 0)
        ::close(m_Fd);
}

void SpoolFile::Fail(int error)
{
    if (m_Error.empty())
        m_Error = std::strerror(error);
}

void SpoolFile::Flush()
{
    const char* data = m_Buffer.data();
    size_t left = m_Buffer.size();
    while (Ok() && left > 0) {
        const ssize_t done = ::write(m_Fd, data, left);
        if (done < 0 && errno == EINTR)
            continue;
        // A write of zero bytes is reported as EIO, so the loop cannot spin forever.
        if (done <= 0) {
            Fail(done < 0 ? errno : EIO);
            break;
        }
        data += done;
        left -= static_cast<size_t>(done);
    }
    // The buffer is cleared even after a failure, so text that cannot be written is dropped rather
    // than kept.
    m_Buffer.clear();
}

bool SpoolFile::CopyTo(TextOutput& out)
{
    Flush();
    if (Ok() && ::lseek(m_Fd, 0, SEEK_SET) != 0)
        Fail(errno);
    char chunk[64 * 1024];
    while (Ok()) {
        const ssize_t n = ::read(m_Fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            Fail(errno);
        if (n <= 0)
            break;
        out.Buffer().append(chunk, static_cast<size_t>(n));
        out.FlushIfLarge();
    }
    return Ok();
}
