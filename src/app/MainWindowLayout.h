#pragma once
// The main window at any size: every control of the default layout is placed
// by the window layout rule when the window is resized; the left column's
// parameters sit in a scroll area that scrolls when the window is too low
// for them, its readouts on a strip that stays in view. The size and position are stored and come back at the next
// start.

#include <QPointer>
#include <QSize>

#include <vector>

#include "ui/WindowLayout.h"

class QScrollArea;
class QSettings;
class QTimer;
class QWidget;

class MainWindowLayout {
public:
    // Takes the window's controls at their default places (the window at its
    // default size); `display` and `console` are the two that grow.
    MainWindowLayout(QWidget& window, QWidget* display, QWidget* console);

    // Places every control for the window's current size.
    void Apply();
    QSize DefaultSize() const { return m_Default; }
    QSize MinimumSize() const;

    // The stored size and position, when there is one; false otherwise.
    bool Restore(QSettings& store);
    // Stores the size and position a moment after the last change (a drag
    // of the window's edge makes many).
    void StoreSoon();

private:
    struct Placed {
        QPointer<QWidget> widget;
        PixelRect rect;
        LayoutZone zone;
    };

    QWidget& m_Window;
    QSize m_Default;
    LayoutBands m_Bands;
    std::vector<Placed> m_Placed;
    QScrollArea* m_LeftColumn = nullptr;
    QWidget* m_Readouts = nullptr;
    QTimer* m_StoreTimer = nullptr;
};
