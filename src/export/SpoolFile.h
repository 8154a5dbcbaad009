#pragma once
// Text held on disk until it is copied into an output: for the part of an
// output that must come after text known only at the end (the GPX track
// after the waypoints of the event marks). An unnamed file in the output's
// folder, so it meets the same disk as the output and never needs removing,
// not even after a signal. Memory stays bounded however long the text.

#include <string>

#include "export/TextOutput.h"

class SpoolFile : public TextOutput {
public:
    explicit SpoolFile(const std::string& folder);
    ~SpoolFile() override;
    SpoolFile(const SpoolFile&) = delete;
    SpoolFile& operator=(const SpoolFile&) = delete;

    bool Ok() const { return m_Error.empty(); }
    // The system's reason of the first failure.
    const std::string& Error() const { return m_Error; }

    void Flush() override;
    // Appends all the text written so far to `out`, flushing it as it
    // grows. False (Error set) when any of it was lost.
    bool CopyTo(TextOutput& out);

private:
    void Fail(int error);

    int m_Fd = -1;
    std::string m_Error;
};
