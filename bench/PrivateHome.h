#pragma once
// A private home and settings folder for a benchmark run, so it never reads
// or writes the operator's own settings (a run maps COM ports to its own
// devices); removed again when the object goes.

#include <stdlib.h>

#include <filesystem>
#include <string>

class PrivateHome {
public:
    PrivateHome()
    {
        char dirTemplate[] = "/tmp/pelagrix-bench.XXXXXX";
        if (const char* dir = mkdtemp(dirTemplate)) {
            m_Dir = dir;
            std::filesystem::create_directories(m_Dir / "home");
            std::filesystem::create_directories(m_Dir / "config");
            setenv("HOME", (m_Dir / "home").c_str(), 1);
            setenv("XDG_CONFIG_HOME", (m_Dir / "config").c_str(), 1);
            setenv("QT_QPA_PLATFORM", "offscreen", 0);
        }
    }
    ~PrivateHome()
    {
        std::error_code ignored;
        if (!m_Dir.empty())
            std::filesystem::remove_all(m_Dir, ignored);
    }
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;
    bool Ready() const { return !m_Dir.empty(); }

private:
    std::filesystem::path m_Dir;
};
