#pragma once
// The per-user settings store in INI form, under the program's organisation
// and application names.

#include <QSettings>

QSettings UserSettings();
