#pragma once
// An output of the exporter: written under a temporary name in the folder
// of its final path and renamed into place only by Publish, so a failed or
// cancelled run never leaves a file that looks complete. The rename puts
// the new file in place of whatever has the final name; a symbolic link
// there is replaced itself, never followed. Path names are bytes.

#include <string>
#include <sys/types.h>

#include "export/TextOutput.h"

class OutputFile : public TextOutput {
public:
    // How bytes reach the file; tests put a failing writer here.
    using WriteBytes = ssize_t (*)(int fd, const void* data, size_t size);

    explicit OutputFile(std::string path, WriteBytes write = nullptr);
    ~OutputFile() override;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool Ok() const { return m_Error.empty(); }
    const std::string& Path() const { return m_Path; }
    // The system's reason of the first failure ("No space left on device").
    const std::string& Error() const { return m_Error; }

    void Flush() override;
    // Writes what is left, makes it durable and closes the temporary file.
    // False (with Error set) when anything failed.
    bool Finish();
    // Renames the finished temporary file to the final path.
    bool Publish();
    // Removes the published file again (an input whose other outputs
    // failed leaves none of them).
    void Withdraw();

private:
    void Fail(int error);
    void Close();

    std::string m_Path;
    std::string m_Temporary;
    std::string m_Error;
    WriteBytes m_Write;
    int m_Fd = -1;
    bool m_Published = false;
};
