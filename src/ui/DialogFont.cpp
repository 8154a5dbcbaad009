#include "ui/DialogFont.h"

QFont MainWindowFont()
{
    // Liberation Sans Narrow comes with fonts-liberation, beside the
    // Liberation Sans that serves "Arial"; fontconfig falls back to a sans
    // face where it is missing.
    QFont font(QStringLiteral("Liberation Sans Narrow"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}
