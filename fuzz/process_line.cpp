// The ping stream processor over arbitrary lines, in each output mode, live
// and played.
//
// Input: the first byte picks the output mode (low three bits: 0 to 6, 7 is
// also 2), whether the lines arrive live (bit 3) and the test signal
// (bit 4); the rest are lines, handed over as the line assembly does.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/CVessaDlg.h"
#include "intake/PingHistoryShape.h"
#include "support/ControllerHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    CVessaDlg& dlg = FuzzController();
    const int mode = data[0] & 7;
    dlg.Intake().Params().OutputMode = mode == 7 ? 2 : mode;
    dlg.Connection().SetConnected((data[0] & 8) != 0 ? 1 : 0);
    dlg.Generator().SetMode((data[0] & 16) != 0 ? 1 : 0);

    for (const std::string& line : SplitLines(data + 1, size - 1, static_cast<size_t>(kLineLimit))) {
        dlg.Intake().PutLine(line);
        dlg.ProcessLine();
        if (dlg.Intake().SamplesInRow() < 0 || dlg.Intake().SamplesInRow() > kPingHistorySlots)
            std::abort();
    }
    dlg.Connection().SetConnected(0);
    return 0;
}
