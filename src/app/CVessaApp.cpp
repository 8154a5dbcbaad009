#include "app/CVessaApp.h"

#include <QCoreApplication>

#include <memory>

#include "app/CVessaDlg.h"
#include "platform/ProgramNames.h"

bool CVessaApp::InitInstance()
{
    // The settings store lives under this organisation and application.
    QCoreApplication::setOrganizationName(kSettingsOrganisation);
    QCoreApplication::setApplicationName(kSettingsApplication);
    auto dlg = std::make_unique<CVessaDlg>();
    dlg->OnInitDialog();
    dlg->exec();
    return false;
}
