/*
 * Keeps the GPS panel's nine lines and returns the whole panel as one text after each change.
 */
#include "intake/GpsIntake.h"

std::string GpsIntake::ShowLine(const char* line)
{
    ScrollGpsPanel(m_GpsPanelLines, line);
    return JoinGpsPanel(m_GpsPanelLines);
}

std::string GpsIntake::ClearPanel()
{
    for (std::string& line : m_GpsPanelLines)
        line.assign(1, '\n');
    return JoinGpsPanel(m_GpsPanelLines);
}
