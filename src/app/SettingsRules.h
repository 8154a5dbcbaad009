#pragma once
// How a stored list text finds its list item again, how much of a list
// text is stored, and which stored texts are the program's own.

#include <optional>
#include <string>
#include <vector>

// The index of the item equal to `value`, ignoring letter case but comparing
// the whole text, blanks included. The search starts at item 1, runs to the
// last item and wraps to item 0, so the first equal item in that order wins.
// -1 when no item is equal.
int FindStoredItem(const std::vector<std::string>& items, const std::string& value);

// A stored on/off switch: "true" or "false" as the store writes them, or
// "1" or "0", letter case ignored; nothing for any other text.
std::optional<bool> ReadSwitchText(const std::string& text);

// The text stored for a list: its first 29 characters.
inline constexpr size_t kStoredTextMax = 29;
std::string TextForStore(const std::string& listText);

// Whether `stored` is a text the program itself puts into parameter list
// `listId` when it shows the instrument's own parameters (after a connect
// or a re-read: "20" for a pulse length, "0.20" for an interval, "-6.0" for
// a gain), as the store keeps it. Such a text is no item of the list but was
// written by the program, not by hand. Exactly those texts: "0.2", "20 " or
// "+6" are not. The Output Mode names are left out: a cut name has always
// been told.
bool IsShownInstrumentText(int listId, const std::string& stored);
