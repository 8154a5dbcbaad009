#pragma once
// The window's colours for night work: dark surfaces and dim red text, so a
// dark-adapted eye keeps its adaptation. The echogram's own colours are
// dimmed and reddened with kNightDisplayFilter when painted.

#include <QColor>
#include <QPalette>

QPalette NightPalette();

// Multiplied over the composed echogram on the screen in night mode.
inline const QColor kNightDisplayFilter(120, 48, 36);
