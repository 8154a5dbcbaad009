/*
 * Keeps one progress line that rewrites itself. Start resets the clock, the byte count and the
 * pass for a new name. Update redraws at most every 200 ms, except at the end of a pass, and Clear
 * erases the line.
 */
#include "ProgressLine.h"

void ProgressLine::Start(const std::string& name)
{
    m_Name = name;
    m_Start = Clock::now();
    m_Last = m_Start;
    m_PassBytes = 0;
    m_Pass = 1;
}

void ProgressLine::Update(int64_t done, int64_t total, int pass, int passes)
{
    // On a new pass, this call's total is counted as the bytes of the pass just finished, so MB/s
    // covers every pass since Start.
    if (pass != m_Pass) {
        m_PassBytes += total;
        m_Pass = pass;
    }
    const Clock::time_point now = Clock::now();
    if (now - m_Last < std::chrono::milliseconds(200) && done < total)
        return;
    m_Last = now;
    const double seconds = std::chrono::duration<double>(now - m_Start).count();
    const double mbPerSecond =
        seconds > 0.0 ? static_cast<double>(m_PassBytes + done) / 1.0e6 / seconds : 0.0;
    const double share = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
    // For example, pass 2 of 2 at half done gives 100 * (1 + 0.5) / 2 = 75%.
    const double percent = 100.0 * ((pass - 1) + share) / passes;
    std::fprintf(m_Out, "\r\033[K%s: %3.0f%%  %.1f MB/s", m_Name.c_str(), percent, mbPerSecond);
    std::fflush(m_Out);
    m_Shown = true;
}

void ProgressLine::Clear()
{
    if (m_Shown)
        std::fprintf(m_Out, "\r\033[K");
    std::fflush(m_Out);
    m_Shown = false;
}
