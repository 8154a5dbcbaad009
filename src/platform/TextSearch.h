#pragma once
// Whether a line of text holds a marker or key anywhere: the test every line
// rule of the instrument's stream makes.

#include <string_view>

inline bool Contains(std::string_view text, std::string_view what)
{
    return text.find(what) != std::string_view::npos;
}
