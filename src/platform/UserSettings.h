#pragma once
// The per-user settings store in INI form, under the program's organisation
// and application names.

#include <QSettings>
#include <QTemporaryDir>

#include <string>

QSettings UserSettings();
// The settings file (not detoured), found without reading it.
std::string UserSettingsPath();

// While it lives, UserSettings() is a store of its own in a private empty
// folder: a settings file that cannot be used safely is neither read nor
// written, and the program runs on its defaults.
class UserSettingsDetour {
public:
    UserSettingsDetour();
    ~UserSettingsDetour();
    UserSettingsDetour(const UserSettingsDetour&) = delete;
    UserSettingsDetour& operator=(const UserSettingsDetour&) = delete;

private:
    QTemporaryDir m_Folder;
    QString m_Previous;
};

// Stores one value at once (a choice the operator just made).
void StoreUserSetting(const QString& key, const QVariant& value);
