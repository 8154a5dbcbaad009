/*
 * Cuts readout text into a names column and a values column, line for line, and works out where
 * text after tabs begins.
 */
#include "ui/ReadoutColumns.h"

#include <algorithm>

ReadoutColumns SplitReadout(std::string_view text)
{
    ReadoutColumns columns;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        const size_t tab = line.find('\t');
        if (tab == std::string_view::npos) {
            columns.names.append(line);
        } else {
            // For a line ending in tabs, find_first_not_of gives npos; clamping to the line's size
            // leaves an empty value. "Depth\t\t12" gives tab 5, value 7, two tabs.
            const size_t value = std::min(line.find_first_not_of('\t', tab), line.size());
            columns.names.append(line.substr(0, tab));
            columns.values.append(line.substr(value));
            columns.tabbed.push_back({line.substr(0, tab), static_cast<int>(value - tab)});
        }
        // Every line gets its LF in both columns, even one without a value, so the columns keep
        // their lines aligned.
        columns.names += '\n';
        columns.values += '\n';
        start = end + 1;
    }
    std::replace(columns.names.begin(), columns.names.end(), '\r', ' ');
    std::replace(columns.values.begin(), columns.values.end(), '\r', ' ');
    return columns;
}

int TabStopAfter(int width, int tabs, int tabWidth)
{
    int x = width;
    for (int i = 0; i < tabs; ++i)
        x = (x / tabWidth + 1) * tabWidth;
    return x;
}
