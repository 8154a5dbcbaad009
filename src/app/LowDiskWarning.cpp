// At Connect: a warning in the console pane when the data log's file system
// is nearly full. The log is written all the same.

#include "app/CVessaDlg.h"
#include "logging/DiskSpace.h"

void CVessaDlg::WarnIfDataFolderLow()
{
    if (m_LogActive == 0)
        return;
    uint64_t freeBytes = 0;
    if (FreeBytesFor(m_DataFolder, freeBytes))
        ConsoleAppend(LowDiskLine(m_DataFolder, freeBytes, m_LowDiskBytes));
}
