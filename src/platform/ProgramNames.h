#pragma once
// The names the program is known by: the settings store's organisation and
// application (the file $XDG_CONFIG_HOME/Halvorn/Vessa.ini) and the title of
// its message boxes. One definition for the program, its tools and tests.

inline constexpr const char* kSettingsOrganisation = "Halvorn";
inline constexpr const char* kSettingsApplication = "Vessa";
inline constexpr const char* kMessageBoxTitle = "Pelagrix";
