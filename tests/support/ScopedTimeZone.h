/*
 * Swaps TZ for one scope and calls tzset after each change so local time conversions see it; an
 * optional keeps the old value, so an unset TZ is unset again rather than set empty.
 */
#pragma once
// Sets the TZ environment variable for a scope and restores it after.

#include <time.h>

#include <cstdlib>
#include <optional>
#include <string>

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ"))
            m_Saved = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_Saved)
            ::setenv("TZ", m_Saved->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> m_Saved;
};
