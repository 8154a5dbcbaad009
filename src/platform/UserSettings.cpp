#include "platform/UserSettings.h"

#include <QFile>
#include <QFileInfo>

#include "platform/ProgramNames.h"

namespace {

// The folder the user scope's INI files live in: the settings file's path
// without "<organisation>/<application>.ini".
QString UserScopeFolder()
{
    return QFileInfo(QFileInfo(UserSettings().fileName()).absolutePath()).absolutePath();
}

}  // namespace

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

std::string UserSettingsPath()
{
    const QByteArray path = QFile::encodeName(UserSettings().fileName());
    return std::string(path.constData(), static_cast<size_t>(path.size()));
}

UserSettingsDetour::UserSettingsDetour() : m_Previous(UserScopeFolder())
{
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_Folder.path());
}

UserSettingsDetour::~UserSettingsDetour()
{
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_Previous);
}
