// The controller's pacing waits (tens of milliseconds per ping in playback)
// would make a fuzz target run a few inputs a second. In the fuzz targets a
// wait dispatches what is pending and returns: the waits only pace, so the
// same code runs in the same order, only sooner.

#include "platform/EventPump.h"

#include <QCoreApplication>

void PumpEventsFor(int32_t ms)
{
    if (ms <= 0)
        return;
    QCoreApplication::processEvents();
}
