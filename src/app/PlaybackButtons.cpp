#include "app/PlaybackButtons.h"

#include "app/CVessaDlg.h"
#include "ui/ControlTable.h"

#include <QApplication>
#include <QWidget>

void EnablePlaybackButtons(CVessaDlg& dlg, bool enable)
{
    // A playback button about to be switched off hands the focus to the
    // file button: left to itself the focus would move on to the next list
    // with its text selected, where the next Space would replace it.
    if (!enable) {
        QWidget* focused = QApplication::focusWidget();
        for (int id : kPlaybackButtonIds) {
            if (focused && focused == dlg.Control(id))
                dlg.Control(Id::SelectInputFile)->setFocus(Qt::OtherFocusReason);
        }
    }
    for (int id : kPlaybackButtonIds)
        dlg.Control(id)->setEnabled(enable);
}

void RequestMainWindowRepaint(CVessaDlg& dlg)
{
    dlg.update();
    dlg.RequestDisplayRepaint();
}
