/*
 * Formats a backlog notice: the byte count as long, then kilobytes as double.
 */
#include "intake/ReceiveDispatch.h"

#include <cstdio>

std::string BacklogMessage(const char* format, int32_t bytes)
{
    char text[160];
    std::snprintf(text, sizeof text, format, static_cast<long>(bytes), bytes / 1024.0);
    return text;
}
