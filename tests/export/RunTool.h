#pragma once
// Runs build/pelagrix-export with arguments as raw bytes (file names need
// not be text) in a given folder, optionally with a limit on the size of the
// files it writes (the kernel then fails its writes with EFBIG, the way a
// full disk fails them with ENOSPC).

#include <string>
#include <vector>

struct ToolResult {
    int status = -1;  // exit status; -1 when it did not exit normally
    std::string err;  // standard error
};

ToolResult RunExportTool(const std::vector<std::string>& args, const std::string& folder,
                         long fileSizeLimitBytes = -1);
