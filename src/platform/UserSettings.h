#pragma once
// The per-user settings store in INI form, under the program's organisation
// and application names.

#include <QSettings>

QSettings UserSettings();

// Stores one value at once (a choice the operator just made).
void StoreUserSetting(const QString& key, const QVariant& value);
