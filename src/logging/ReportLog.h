#pragma once
// The report log of a playback: a text file beside the played data log with
// one line per ping, each flushed as it is written.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/FileHandle.h"

class ReportLog {
public:
    // Whether the operator asked for a report with the next playback.
    bool Wanted() const { return m_ReportWanted == 1; }
    void SetWanted(bool wanted) { m_ReportWanted = wanted ? 1 : 0; }

    // Creates (or empties) the report at `path`; false when it cannot be
    // created, and the path is kept for the message that says so.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_ReportOpen == 1; }
    const std::string& Path() const { return m_ReportPath; }

    // Appends one line and flushes it. 0 when it is written, or when this
    // file already failed (a failure is reported once per file); otherwise
    // the errno of the failure.
    int Append(std::string_view line);

private:
    FileHandle m_ReportFile;
    std::string m_ReportPath;
    int32_t m_ReportWanted = 0;
    int32_t m_ReportOpen = 0;
};
