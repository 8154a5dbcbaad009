#include "export/OutputFile.h"

#include "export/TemporaryOutputs.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A name for the temporary file in the folder of `path`. Not derived from
// the final name, so a final name near the length limit still fits.
std::string TemporaryName(const std::string& path, unsigned attempt)
{
    static std::atomic<unsigned> counter{0};
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return folder + ".pelagrix-export-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter++) + "-" + std::to_string(attempt) + ".part";
}

}  // namespace

OutputFile::OutputFile(std::string path, WriteBytes write)
    : m_Path(std::move(path)), m_Write(write ? write : &::write)
{
    // O_EXCL: never opens (or follows a link to) a file that is already there.
    for (unsigned attempt = 0; attempt < 100 && m_Fd < 0; ++attempt) {
        m_Temporary = TemporaryName(m_Path, attempt);
        m_Fd = ::open(m_Temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_Fd < 0 && errno != EEXIST) {
            Fail(errno);
            m_Temporary.clear();
            break;
        }
    }
    if (m_Fd < 0 && m_Error.empty())
        Fail(EEXIST);
    if (m_Fd >= 0)
        RegisterTemporaryOutput(m_Temporary.c_str());
    m_Buffer.reserve(kFlushBytes + size_t{64} * 1024);
}

OutputFile::~OutputFile()
{
    Close();
    if (!m_Published && !m_Temporary.empty()) {
        ::unlink(m_Temporary.c_str());
        UnregisterTemporaryOutput(m_Temporary.c_str());
    }
}

void OutputFile::Fail(int error)
{
    if (m_Error.empty())
        m_Error = std::strerror(error);
}

void OutputFile::Close()
{
    if (m_Fd >= 0) {
        if (::close(m_Fd) != 0)
            Fail(errno);
        m_Fd = -1;
    }
}

void OutputFile::Flush()
{
    const char* data = m_Buffer.data();
    size_t left = m_Buffer.size();
    while (Ok() && m_Fd >= 0 && left > 0) {
        const ssize_t done = m_Write(m_Fd, data, left);
        if (done < 0) {
            if (errno != EINTR)
                Fail(errno);
            continue;
        }
        if (done == 0) {
            Fail(EIO);
            break;
        }
        data += done;
        left -= static_cast<size_t>(done);
    }
    m_Buffer.clear();
}

bool OutputFile::Finish()
{
    Flush();
    // A full disk may only show when the data reaches it.
    if (Ok() && m_Fd >= 0 && ::fsync(m_Fd) != 0 && errno != EINVAL)
        Fail(errno);
    Close();
    // Finished files wait for Publish, possibly many image tiles: they keep
    // no buffer.
    std::string().swap(m_Buffer);
    return Ok();
}

bool OutputFile::Publish()
{
    if (!Ok() || m_Temporary.empty() || m_Fd >= 0)
        return false;
    if (::rename(m_Temporary.c_str(), m_Path.c_str()) != 0) {
        Fail(errno);
        return false;
    }
    m_Published = true;
    UnregisterTemporaryOutput(m_Temporary.c_str());
    return true;
}

void OutputFile::Withdraw()
{
    if (m_Published) {
        ::unlink(m_Path.c_str());
    } else if (!m_Temporary.empty()) {
        Close();
        ::unlink(m_Temporary.c_str());
        UnregisterTemporaryOutput(m_Temporary.c_str());
    }
    m_Published = false;
    m_Temporary.clear();
}
