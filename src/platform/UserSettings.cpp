#include "platform/UserSettings.h"

#include "platform/ProgramNames.h"

QSettings UserSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope,
                     QString::fromLatin1(kSettingsOrganisation),
                     QString::fromLatin1(kSettingsApplication));
}
