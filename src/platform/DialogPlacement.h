#pragma once
// Placing a widget by a rectangle in dialog units.

#include <QWidget>

#include "platform/DialogUnits.h"

inline void PlaceInDialogUnits(QWidget* w, int x, int y, int width, int height)
{
    const PixelRect r = DialogRectToPixels(x, y, width, height);
    w->setGeometry(r.x, r.y, r.width, r.height);
}
