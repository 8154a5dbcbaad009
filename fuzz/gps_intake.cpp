// The GPS intake and panel: arbitrary bytes from the GPS receiver, stored in
// the GPS ring in chunks and taken by the controller as its data-arrived
// handling does, then shown in the GPS panel.
//
// Input: the first byte sets the chunk size (1 to 256 bytes), the rest is
// the received stream.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/CVessaDlg.h"
#include "intake/GpsPanel.h"
#include "intake/LineBytes.h"
#include "serial/CCommPort.h"
#include "support/ControllerHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    CVessaDlg& dlg = FuzzController();
    const size_t chunk = static_cast<size_t>(data[0]) + 1;
    ++data;
    --size;

    dlg.Connection().SetGpsPort(1);
    dlg.Log().ResetGpsBlock();
    dlg.GpsStream().ResetLine();
    dlg.Link().Gps().ResetQueue(false);

    for (size_t at = 0; at < size; at += chunk) {
        const size_t n = std::min(chunk, size - at);
        if (!dlg.Link().Gps().StoreChunk(data + at, static_cast<int32_t>(n)))
            std::abort();
        // Each notification takes what is waiting; one that stops early
        // (fewer than the resume threshold left) is followed by another.
        for (int pass = 0; dlg.Link().Gps().QueueUsed() > 0; ++pass) {
            if (pass > 2 * kLineLimit)
                std::abort();  // bytes left in the ring that nothing takes
            dlg.TakeGpsBytes();
        }
        if (dlg.GpsStream().LinePosition() < 0 || dlg.GpsStream().LinePosition() >= kLineLimit)
            std::abort();
        if (dlg.Log().GpsLogLen() < 0 || dlg.Log().GpsLogLen() >= DataLog::kGpsBlockSize)
            std::abort();
    }
    // The panel shows nine lines, each cut to its shown length and CR LF.
    for (int32_t i = 0; i < kGpsPanelLines; ++i) {
        if (dlg.GpsStream().PanelLine(i).size() > kGpsShownChars + 2)
            std::abort();
    }
    dlg.Connection().SetGpsPort(0);
    dlg.Log().ResetGpsBlock();
    return 0;
}
