// The playback loop over an arbitrary file: the input is written to a file
// in a temporary folder and played from start to end.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <stdlib.h>

#include "app/CVessaDlg.h"
#include "support/ControllerHarness.h"

namespace {

const std::string& PlayFilePath()
{
    static const std::string path = [] {
        std::string pattern =
            std::filesystem::temp_directory_path().string() + "/pelagrix-fuzz.XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return pattern + "/played.dat";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CVessaDlg& dlg = FuzzController();
    const std::string& path = PlayFilePath();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);

    dlg.Playback().SetInputPath(path);
    dlg.Report().SetWanted(false);
    dlg.Playback().SetRunning(true);
    dlg.RunPlayback();
    dlg.Playback().SetRunning(false);
    if (dlg.Playback().PlayFile() != nullptr)
        std::abort();  // the played file is closed when the loop ends
    if (dlg.Intake().BytesIn() != static_cast<int32_t>(size))
        std::abort();  // every byte was taken
    return 0;
}
