#include "logging/ReportLog.h"

#include <cerrno>

bool ReportLog::Open(const std::string& path)
{
    Close();
    m_ReportPath = path;
    m_ReportFile.reset(std::fopen(path.c_str(), "wbe"));
    m_ReportOpen = m_ReportFile ? 1 : 0;
    return m_ReportOpen == 1;
}

void ReportLog::Close()
{
    m_ReportFile.reset();
    m_ReportOpen = 0;
}

int ReportLog::Append(std::string_view line)
{
    if (!m_ReportFile)
        return 0;
    // The stream's error flag stays set after the first failure and marks it
    // as reported; a new file starts with the flag clear.
    const bool reported = std::ferror(m_ReportFile.get()) != 0;
    errno = 0;
    const bool written =
        std::fwrite(line.data(), 1, line.size(), m_ReportFile.get()) == line.size() &&
        std::fflush(m_ReportFile.get()) == 0;
    if (written || reported)
        return 0;
    return errno != 0 ? errno : EIO;
}
