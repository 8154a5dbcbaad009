#pragma once
// The colour of the status strip under the echogram as it is composed:
// red in a depth alarm, blue while looking back.

#include <QImage>

#include "app/CVessaDlg.h"

inline QRgb StatusStripPixel(CVessaDlg& dlg)
{
    const QImage shown = dlg.ComposedDisplay();
    return shown.pixel(10, shown.height() - 14);
}
