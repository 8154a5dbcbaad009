#include "at_sea/EchogramMenu.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <functional>

#include "app/CVessaDlg.h"
#include "ui/ControlTable.h"

bool PickFromEchogramMenu(CVessaDlg& dlg, Qt::Key key)
{
    bool menuSeen = false;
    // The menu runs its own loop; this acts inside it once it is shown.
    std::function<void()> pick = [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            QTimer::singleShot(20, pick);
            return;
        }
        menuSeen = true;
        QTest::keyClick(menu, key);
    };
    QTimer::singleShot(0, pick);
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
