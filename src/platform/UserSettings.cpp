#include "platform/UserSettings.h"

#include <QFile>
#include <QStandardPaths>

#include "platform/ProgramNames.h"

namespace {

// The folder the user scope's INI files live in unless detoured
// ($XDG_CONFIG_HOME, else ~/.config). Found without a QSettings object:
// making one reads the file, which is what must not happen before the file
// is known to be safe.
QString UserScopeFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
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
    const QByteArray path =
        QFile::encodeName(UserScopeFolder() + "/" + QString::fromLatin1(kSettingsOrganisation) + "/" +
                          QString::fromLatin1(kSettingsApplication) + ".ini");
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
