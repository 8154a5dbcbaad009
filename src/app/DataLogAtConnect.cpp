// The data log at Connect: into the folder the Output Data Folder list
// shows, with a warning when its file system is nearly full.

#include <sys/stat.h>

#include "app/CVessaDlg.h"
#include "ui/ControlTable.h"

void CVessaDlg::OpenLogAtConnect()
{
    if (m_Session.Log().IsOpen())
        m_Session.Log().Close();
    if (m_Session.Log().IsActive() || m_Session.Log().IsOpen())
        return;
    m_Session.Log().ForgetOpenError();

    // "Do not write data!" and anything too short to be a folder mean no log.
    const std::string folder = ControlText(Id::DataFolder);
    if (folder.size() <= 2 || folder.find('!') != std::string::npos)
        return;

    m_Session.Log().SetDataFolder(folder);
    ::mkdir(folder.c_str(), 0777);  // one level; a failure shows at the open
    m_Session.Log().MakeLogName(m_Session.Intake().Params().DeviceID);
    repaint();
    m_Session.Log().Open();
    m_Session.Log().SetActive(m_Session.Log().IsOpen());
}

void CVessaDlg::WarnIfDataFolderLow()
{
    ConsoleAppend(m_Session.Log().LowDiskWarning());
}
