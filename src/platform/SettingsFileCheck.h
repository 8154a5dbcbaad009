#pragma once
// What the settings file at start-up is fit for. The program writes its
// settings by making a new file and renaming it over the old one, so a name
// that is not a plain regular file of its own would be written through (a
// link) or replaced (a FIFO, a device): such a file is either made a file
// of the program's own or not used at all. Nothing here blocks: files are
// opened without waiting and only regular files are read.

#include <string>

enum class SettingsFileUse {
    Use,     // absent, or a regular file that can be read
    Copied,  // was a link to a regular file: now a file of its own, same text
    Avoid,   // unusable: neither read nor written this run
};

struct SettingsFileVerdict {
    SettingsFileUse use = SettingsFileUse::Use;
    // What was wrong ("is a folder", "is a link to /dev/zero, not to a
    // regular file"); empty for Use.
    std::string problem;
};

// Far above any settings file the program writes.
inline constexpr long long kMaxSettingsBytes = 1 << 20;

// Looks at `path` and, for a link to a regular file, puts a copy of that
// file's text in the link's place (the link's target is left as it is).
SettingsFileVerdict PrepareSettingsFile(const std::string& path);
