#pragma once
// An output of the exporter: written under a temporary name beside its
// final path and renamed into place only by Commit, so a failed or
// cancelled run never leaves a file that looks complete.

#include <memory>
#include <string>

class QSaveFile;

class OutputFile {
public:
    explicit OutputFile(const std::string& path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool IsOpen() const { return m_Error.empty(); }
    const std::string& Path() const { return m_Path; }
    const std::string& Error() const { return m_Error; }

    // Text waiting to be written; Flush writes it when it has grown large.
    std::string& Buffer() { return m_Buffer; }
    void FlushIfLarge()
    {
        if (m_Buffer.size() >= kFlushBytes)
            Flush();
    }
    void Flush();
    // Writes what is left and renames the file into place. False (with
    // Error set) when anything failed; the temporary file is then removed.
    bool Commit();

private:
    static constexpr size_t kFlushBytes = 1 << 20;
    std::string m_Path;
    std::string m_Error;
    std::string m_Buffer;
    std::unique_ptr<QSaveFile> m_File;
};
