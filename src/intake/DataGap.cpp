#include "intake/DataGap.h"

bool GapResume::Skip(std::string_view line)
{
    if (!m_Awaiting || (!line.empty() && line.front() == '$'))
        return false;
    // A "#Device" line starts a ping, also where none was seen before the
    // gap (recording began inside a ping).
    if (line.find("#Device") != std::string_view::npos) {
        m_PingStartLines = true;
        m_Awaiting = false;
        return false;
    }
    // Without "#Device" lines a ping's first header lines cannot be told from
    // the cut ping's remains: all goes up to the next ping end, and the ping
    // after it is taken whole, never from its "#Range" line on with another
    // ping's number and time.
    if (!m_PingStartLines && line.find("##DataEnd") != std::string_view::npos)
        m_Awaiting = false;
    return true;
}
