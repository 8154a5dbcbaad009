#pragma once
// Names and texts from outside (file names, mapped device paths) as they may
// be printed on a terminal: on Linux a file name is any bytes but "/" and
// NUL, so it may hold a line feed, an escape sequence or bytes that are not
// UTF-8. Valid UTF-8 text is kept as it is; control characters, invalid
// bytes and the backslash itself are written as C escapes ("\n", "\x1b",
// "\xff", "\\"), so the printed line is one line, changes no terminal state
// and names the bytes exactly.

#include <string>
#include <string_view>

std::string TerminalText(std::string_view bytes);
