// The data log at Connect: into the folder the Output Data Folder list
// shows, with a warning when its file system is nearly full.

#include <sys/stat.h>

#include "app/CVessaDlg.h"
#include "ui/ControlTable.h"

void CVessaDlg::OpenLogAtConnect()
{
    if (m_Log.IsOpen())
        m_Log.Close();
    if (m_Log.IsActive() || m_Log.IsOpen())
        return;
    m_Log.ForgetOpenError();

    // "Do not write data!" and anything too short to be a folder mean no log.
    const std::string folder = ControlText(Id::DataFolder);
    if (folder.size() <= 2 || folder.find('!') != std::string::npos)
        return;

    m_Log.SetDataFolder(folder);
    ::mkdir(folder.c_str(), 0777);  // one level; a failure shows at the open
    m_Log.MakeLogName(m_Intake.Params().DeviceID);
    repaint();
    m_Log.Open();
    m_Log.SetActive(m_Log.IsOpen());
}

void CVessaDlg::WarnIfDataFolderLow()
{
    ConsoleAppend(m_Log.LowDiskWarning());
}
