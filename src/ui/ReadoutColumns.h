#pragma once
// The readout panels' text cut into two columns: each line's name (what
// comes before its first tab) and its value (what follows that line's tabs).
// A line without a tab is all name and has an empty value, so the names'
// column keeps every line in its place. Carriage returns show as blanks.

#include <string>
#include <string_view>
#include <vector>

struct ReadoutColumns {
    std::string names;   // a line each, LF after each
    std::string values;  // a line each, LF after each
    // Of each line that has a value: its name and the tabs before the value.
    struct Tabbed {
        std::string_view name;
        int tabs = 0;
    };
    std::vector<Tabbed> tabbed;  // views into the text given to SplitReadout
};

// Cuts `text` (lines ended by LF; the last line may lack its LF).
ReadoutColumns SplitReadout(std::string_view text);

// Where text after `tabs` tabs begins, for text `width` wide before them:
// tab stops lie at every multiple of `tabWidth` (greater than 0).
int TabStopAfter(int width, int tabs, int tabWidth);
