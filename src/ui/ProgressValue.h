#pragma once
// Moves a progress bar without painting it on the spot. QProgressBar paints
// at once inside setValue whenever the bar's look changes; a bar stepped
// several times a ping would then paint in the middle of the intake. Here
// the new value only asks for a repaint, which the event loop does once for
// all steps of one pass.

class QProgressBar;

void SetProgressValue(QProgressBar& bar, int value);
