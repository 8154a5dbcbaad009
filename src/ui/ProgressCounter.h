#pragma once
// The progress bar's count as the program steps it: the position wraps at
// the range, and the bar follows only while connected.

#include <cstdint>

class ProgressCounter {
public:
    int32_t Pos() const { return m_ProgressPos; }
    int32_t Max() const { return m_ProgressMax; }
    void SetPos(int32_t pos) { m_ProgressPos = pos; }
    void SetRange(int32_t max) { m_ProgressMax = max; }
    // A range was set (the bar can be filled).
    bool HasRange() const { return m_ProgressMax >= 0; }
    // One step; true when the bar is to show the new position: a nonzero
    // range while connected. A zero range never divides.
    bool Step(bool connected)
    {
        ++m_ProgressPos;
        if (m_ProgressMax == 0 || !connected)
            return false;
        m_ProgressPos %= m_ProgressMax;
        return true;
    }

private:
    int32_t m_ProgressPos = 0;
    int32_t m_ProgressMax = 0;
};
