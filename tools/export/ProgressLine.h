#pragma once
// The progress line of the exporter on a terminal: file, percent and MB/s,
// rewritten in place at most every 200 ms and cleared at the end.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

class ProgressLine {
public:
    explicit ProgressLine(std::FILE* out) : m_Out(out) {}
    void Start(const std::string& name);
    void Update(int64_t done, int64_t total, int pass, int passes);
    // Removes the line, so the next message starts on a clean line.
    void Clear();

private:
    using Clock = std::chrono::steady_clock;
    std::FILE* m_Out;
    std::string m_Name;
    Clock::time_point m_Start;
    Clock::time_point m_Last;
    int64_t m_PassBytes = 0;  // bytes of earlier passes
    int m_Pass = 1;
    bool m_Shown = false;
};
