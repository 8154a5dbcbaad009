#include "platform/UserSettings.h"

#include "platform/ProgramNames.h"

void StoreUserSetting(const QString& key, const QVariant& value)
{
    QSettings store = UserSettings();
    store.setValue(key, value);
    store.sync();
}

QSettings UserSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope,
                     QString::fromLatin1(kSettingsOrganisation),
                     QString::fromLatin1(kSettingsApplication));
}
