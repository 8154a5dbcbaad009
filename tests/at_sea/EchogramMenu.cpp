/*
 * Drives the echogram's context menu as an operator would: a handler is armed to press `key` in
 * the popup once it is active, then the echogram gets a right click, with a plain context menu
 * event as fallback when no menu was seen.
 */
#include "at_sea/EchogramMenu.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>


#include "app/CVessaDlg.h"
#include "support/WhenShown.h"
#include "ui/ControlTable.h"

bool PickFromEchogramMenu(CVessaDlg& dlg, Qt::Key key)
{
    bool menuSeen = false;
    // Armed before the click, so it is in place when the popup shows up during the click.
    ActWhenShown([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
                 [&](QWidget* menu) {
                     menuSeen = true;
                     QTest::keyClick(menu, key);
                 });
    QWidget* display = dlg.Control(Id::Display);
    const QPoint at(300, 200);
    QTest::mouseClick(display, Qt::RightButton, {}, at);
    if (!menuSeen) {
        // The platform did not turn the click into a context menu request.
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, display->mapToGlobal(at));
        QApplication::sendEvent(display, &request);
    }
    return menuSeen;
}
