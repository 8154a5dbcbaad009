#include "ui/ProgressValue.h"

#include <QProgressBar>

void SetProgressValue(QProgressBar& bar, int value)
{
    if (bar.value() == value)
        return;
    // With updates off setValue only records the value; turning them on
    // again asks for one repaint through the event loop.
    const bool enabled = bar.updatesEnabled();
    bar.setUpdatesEnabled(false);
    bar.setValue(value);
    bar.setUpdatesEnabled(enabled);
}
