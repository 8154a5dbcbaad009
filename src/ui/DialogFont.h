#pragma once
// The main window's font. The layout's rectangles were drawn for an 8-point
// dialog font (6 x 13 pixel base units); a narrow sans face at the same line
// height makes every caption, label and start-up list text fit them.

#include <QFont>

QFont MainWindowFont();
