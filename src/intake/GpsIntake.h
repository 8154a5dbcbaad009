#pragma once
// The GPS receiver's stream: its bytes cut into sentences by the
// instrument's line rule, and the panel of the latest nine sentences.

#include <cstdint>
#include <string>

#include "intake/GpsPanel.h"
#include "intake/LineAssembly.h"
#include "intake/LineBytes.h"

class GpsIntake {
public:
    // Cuts the waiting bytes of `source` into lines; each whole line goes
    // straight on to `take(line, length)`, NUL-terminated, so none waits.
    // Returns the count of bytes waiting at the start.
    template <class Source, class Take>
    int32_t Assemble(Source& source, Take&& take)
    {
        int32_t ready = 0;
        int32_t taken = 0;  // the byte count is not kept for the GPS
        return AssembleLines(source, LineAssemblyState{m_GpsLineBuf, m_GpsLinePos, ready, taken},
                             [&] {
                                 // Room for the NUL after a line of the longest length.
                                 m_GpsLineBuf[m_GpsLinePos] = '\0';
                                 take(static_cast<const char*>(m_GpsLineBuf), m_GpsLinePos);
                                 ready = 0;
                             });
    }
    // Drops the sentence under way.
    void ResetLine() { m_GpsLinePos = 0; }
    // Bytes of the sentence under way.
    int32_t LinePosition() const { return m_GpsLinePos; }

    // The panel with `line` (NUL-terminated) as its newest sentence, as one
    // text.
    std::string ShowLine(const char* line);
    // The panel emptied: nine blank lines.
    std::string ClearPanel();
    const std::string& PanelLine(int32_t index) const { return m_GpsPanelLines[index]; }

private:
    char m_GpsLineBuf[kLineLimit + 1] = {};
    int32_t m_GpsLinePos = 0;
    std::string m_GpsPanelLines[kGpsPanelLines];
};
