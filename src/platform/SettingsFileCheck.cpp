/*
 * Inspects the settings path before it is used. PrepareSettingsFile accepts a missing path or a
 * plain regular file, and refuses folders, special files, and unreadable or oversized files with a
 * reason. A symbolic link to a readable regular file is replaced: the target's whole text is read
 * through the descriptor already opened, and ReplaceWithCopy writes it to a temporary file beside
 * the link and renames that over the link, leaving the target as it was. Descriptor closes each
 * opened descriptor on every return.
 */
#include "platform/SettingsFileCheck.h"

#include "platform/FileHandle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::string LinkTarget(const std::string& path)
{
    std::vector<char> target(4096);
    // One byte of the buffer is kept free. readlink does not end the text with a zero, so the
    // length n delimits the string, and a failure shows as "?".
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size() - 1);
    return n > 0 ? std::string(target.data(), static_cast<size_t>(n)) : std::string("?");
}

// The whole text of an open regular file of at most kMaxSettingsBytes.
bool ReadAll(int fd, std::string& text)
{
    char chunk[16 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        text.append(chunk, static_cast<size_t>(n));
        // The size limit is checked while reading as well, since the file can grow after fstat
        // reported its size.
        if (text.size() > static_cast<size_t>(kMaxSettingsBytes))
            return false;
    }
}

// Writes `text` into a new file beside `path` and renames it over `path`.
int ReplaceWithCopy(const std::string& path, const std::string& text)
{
    std::string temporary = path + ".XXXXXX";
    // mkstemp replaces the trailing XXXXXX in place and opens the file, so temporary then names it
    // for the rename or unlink.
    const Descriptor file{::mkstemp(temporary.data())};
    if (file.fd < 0)
        return errno;
    size_t done = 0;
    int error = 0;
    while (done < text.size() && error == 0) {
        const ssize_t n = ::write(file.fd, text.data() + done, text.size() - done);
        // A write interrupted by a signal is retried, and a short write loops on from where it
        // stopped.
        if (n < 0 && errno != EINTR)
            error = errno;
        else if (n > 0)
            done += static_cast<size_t>(n);
    }
    if (error == 0 && ::fchmod(file.fd, 0644) != 0)
        error = errno;
    // fsync comes before rename, so the new text is on disk before the file takes the link's name.
    if (error == 0 && ::fsync(file.fd) != 0)
        error = errno;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(temporary.c_str());
    return error;
}

SettingsFileVerdict Avoid(std::string problem)
{
    return {SettingsFileUse::Avoid, std::move(problem)};
}

std::string KindOf(const struct stat& st)
{
    return S_ISDIR(st.st_mode) ? "a folder" : "not a regular file";
}

}  // namespace

SettingsFileVerdict PrepareSettingsFile(const std::string& path)
{
    struct stat st {};
    // lstat is used so a link itself is seen; a path that does not exist yet returns the default
    // verdict.
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT)
            return {};
        return Avoid(std::string("cannot be examined: ") + std::strerror(errno));
    }
    const bool link = S_ISLNK(st.st_mode);
    const std::string target = link ? LinkTarget(path) : std::string();
    if (!link && !S_ISREG(st.st_mode))
        return Avoid("is " + KindOf(st));

    // O_NONBLOCK: whatever a link leads to, opening it never waits.
    const Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0)
        return Avoid(link ? "is a link to " + target + ", which cannot be opened: " +
                                std::strerror(errno)
                          : std::string("cannot be read: ") + std::strerror(errno));
    // fstat on the open descriptor describes what a link actually leads to, so the checks below
    // judge the target; a link to a folder is refused at the regular-file test.
    if (::fstat(file.fd, &st) != 0)
        return Avoid(std::string("cannot be examined: ") + std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        return Avoid("is a link to " + target + ", which is " + KindOf(st));
    if (st.st_size > kMaxSettingsBytes)
        return Avoid("is larger than " + std::to_string(kMaxSettingsBytes >> 20) + " MiB");
    if (!link)
        return {};

    std::string text;
    if (!ReadAll(file.fd, text))
        return Avoid("is a link to " + target + ", which cannot be read whole");
    if (const int error = ReplaceWithCopy(path, text); error != 0)
        return Avoid("is a link to " + target + ", and no file of its own can be put in its place: " +
                     std::strerror(error));
    return {SettingsFileUse::Copied,
            "was a link to " + target + "; it is now a file of its own with the same text (" +
                target + " is left as it was)"};
}
