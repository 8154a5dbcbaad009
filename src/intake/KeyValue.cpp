/*
 * Finds a key anywhere in a line and reads the number after the first blank that follows it. A
 * found key with no blank after it reads as 0.
 */
#include "intake/KeyValue.h"

#include "platform/NumberReading.h"

bool ReadKeyValue(std::string_view line, std::string_view key, float& value)
{
    value = 0.0f;
    const size_t at = line.find(key);
    if (at == std::string_view::npos)
        return false;
    const size_t blank = line.find(' ', at);
    if (blank != std::string_view::npos)
        value = ToSingle(ReadLeadingNumber(line.substr(blank + 1)));
    return true;
}
