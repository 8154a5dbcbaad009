#include "logging/CsvText.h"

#include <charconv>

namespace {

// A spreadsheet takes a cell beginning with one of these as a formula.
bool StartsFormula(char c)
{
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

// What the reader takes as a guard: "'" before a formula start or another "'".
bool Guarded(std::string_view text)
{
    return text.size() >= 2 && text[0] == '\'' && (StartsFormula(text[1]) || text[1] == '\'');
}

bool Dropped(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && c != '\t' && c != '\r' && c != '\n') || u == 0x7f;
}

}  // namespace

bool IsPlainNumber(std::string_view text)
{
    if (!text.empty() && text[0] == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    // Only digits, a point, signs and an exponent: no "inf", "nan" or hex.
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
    double value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

std::string CsvSafeText(std::string_view text)
{
    std::string safe;
    safe.reserve(text.size() + 1);
    for (char c : text)
        if (!Dropped(c))
            safe += c;
    if ((!safe.empty() && StartsFormula(safe[0]) && !IsPlainNumber(safe)) || Guarded(safe))
        safe.insert(safe.begin(), '\'');
    return safe;
}

void AppendCsvText(std::string& out, std::string_view text)
{
    const std::string safe = CsvSafeText(text);
    if (safe.find_first_of(",\"\r\n") == std::string::npos) {
        out += safe;
        return;
    }
    out += '"';
    for (char c : safe) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

std::string CsvTextRead(std::string_view field)
{
    if (Guarded(field))
        field.remove_prefix(1);
    return std::string(field);
}
