#pragma once
// Text fields of the CSV files the program writes, made safe to open in a
// spreadsheet. A field that begins with "=", "+", "-", "@", a tab or a CR
// would be run as a formula, so it gets a leading "'" (OWASP's rule); a
// field that is a plain decimal number keeps its form, as numbers must read
// back as numbers. Control bytes other than tab, CR and LF are dropped. The
// guard is undone by CsvTextRead, so a file the program reads back gives the
// operator's text: a text that itself begins with "'" and one of those
// characters (or a second "'") gets the guard too, and the pair of rules
// gives back every text. Qt-free.

#include <string>
#include <string_view>

// The field's text with the guard, not yet quoted.
std::string CsvSafeText(std::string_view text);

// The field as written: the safe text, in quotes (quotes doubled) when it
// holds a comma, a quote or a line break, as RFC 4180 has it.
void AppendCsvText(std::string& out, std::string_view text);

// The text of a field (its quotes already undone) with a guard the writer
// added taken off.
std::string CsvTextRead(std::string_view field);

// Whether `text` is a plain decimal number such as "-2", "+3.5" or "1e-3".
bool IsPlainNumber(std::string_view text);
