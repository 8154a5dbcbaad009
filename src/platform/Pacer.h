#pragma once
// A wait that keeps the program working: the window waits by handling its
// events (arriving data, clicks, repaints) until the time is up, so what
// arrives during a wait is taken in at once, nested inside it.

#include <cstdint>

class Pacer {
public:
    virtual ~Pacer() = default;
    virtual void Wait(int32_t ms) = 0;
};
