// The folder path rules in both styles over arbitrary paths: the component
// rule, the chooser rule, the cut at a character boundary, and the check and
// creation of a path against a file system kept in memory.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "folderchooser/FolderRules.h"

namespace {

// Folders in memory: the roots of both styles exist, every created folder
// needs its parent, and a name containing "deny" is refused.
class MemoryFolders : public FolderOps {
public:
    bool IsFolder(const std::string& path) const override
    {
        return path == "/" || (path.size() == 3 && path[1] == ':' && path[2] == '\\') ||
               (path.size() == 2 && path[1] == ':') || m_Folders.count(path) != 0;
    }
    void CreateFolder(const std::string& path) override
    {
        ++m_Created;
        if (m_Created > 300)
            std::abort();  // more creations than a path of 259 characters has components
        if (path.find("deny") == std::string::npos)
            m_Folders.insert(path);
    }
    size_t Created() const { return m_Created; }

private:
    std::set<std::string> m_Folders;
    size_t m_Created = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path(reinterpret_cast<const char*>(data), size);

    IsFileNameValid(path);
    for (size_t max : {size_t{0}, size_t{1}, size / 2, kMaxFolderPath}) {
        const std::string cut = CutPathAtCharBoundary(path, max);
        if (cut.size() > max || path.compare(0, cut.size(), cut) != 0)
            std::abort();
    }
    for (const PathStyle style : {PathStyle::Windows, PathStyle::Posix}) {
        IsChooserPath(path, style);
        MemoryFolders checkOnly;
        const int checked = TouchPath(path, true, style, checkOnly);
        if (checkOnly.Created() != 0)
            std::abort();  // a check alone never creates anything
        MemoryFolders folders;
        const int made = TouchPath(path, false, style, folders);
        // The chooser checks before it creates: a path the check takes is
        // never found invalid while its folders are made.
        if (checked == kPathOk && made == kPathInvalid)
            std::abort();
        if (path.size() > kMaxFolderPath && made != kPathInvalid)
            std::abort();
    }
    return 0;
}
