/*
 * Places the main window's controls for any window size. The constructor sorts the window's child
 * widgets by zone: left-column parameters move onto a page inside a scroll area, readouts onto a
 * strip of their own, and every other widget is recorded with its default rectangle and zone.
 * Apply then derives each recorded rectangle from how far the window has grown past its default
 * size. StoreSoon and Restore keep the geometry in the user settings. The constructor must run
 * after the controls exist and while the window is at its default size.
 */
#include "app/MainWindowLayout.h"

#include <algorithm>

#include <QFrame>
#include <QScrollArea>
#include <QSettings>
#include <QStyle>
#include <QTimer>

#include "platform/UserSettings.h"

namespace {

constexpr const char* kGeometryKey = "Window/Geometry";
// StoreSoon restarts this single-shot timer, so the geometry is stored once, 500 ms after the last
// move or resize.
constexpr int kStoreDelayMs = 500;
// The lowest window: fits a 1280 x 720 screen with its panel and the
// window's title bar.
constexpr int kMinimumHeight = 640;

PixelRect RectOf(const QWidget& w)
{
    return {w.x(), w.y(), w.width(), w.height()};
}

}  // namespace

MainWindowLayout::MainWindowLayout(QWidget& window, QWidget* display, QWidget* console)
    : m_Window(window), m_Default(window.size()), m_Bands(MainWindowBands())
{
    // The left column's parameters sit in a scroll area whose page keeps
    // their places and stacking at the default size; its readouts sit on a
    // strip of their own that moves up with the window's bottom.
    m_LeftColumn = new QScrollArea(&window);
    m_LeftColumn->setObjectName(QStringLiteral("leftColumn"));
    m_LeftColumn->setFrameShape(QFrame::NoFrame);
    m_LeftColumn->setFocusPolicy(Qt::NoFocus);
    m_LeftColumn->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_LeftColumn->viewport()->setAutoFillBackground(false);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("leftColumnPage"));
    page->setAutoFillBackground(false);
    // The page keeps the parameters' default extent: the left column's width, and the height from
    // the top bar's bottom to the parameters' bottom.
    page->resize(m_Bands.leftColumnRight, m_Bands.parametersBottom - m_Bands.topBarBottom);
    m_Readouts = new QWidget(&window);
    m_Readouts->setObjectName(QStringLiteral("leftReadouts"));
    m_Readouts->setAutoFillBackground(false);
    // The strip runs from readoutsTop to the bottom of the default window.
    m_Readouts->setGeometry(0, m_Bands.readoutsTop, m_Bands.leftColumnRight,
                            m_Default.height() - m_Bands.readoutsTop);

    // The widgets are gathered first because setParent changes the window's child list while it
    // would be walked. Top-level windows and the two new containers are left out.
    std::vector<QWidget*> children;
    for (QObject* child : window.children())
        if (auto* w = qobject_cast<QWidget*>(child);
            w && !w->isWindow() && w != m_LeftColumn && w != m_Readouts)
            children.push_back(w);
    for (QWidget* w : children) {
        const auto* line = qobject_cast<QFrame*>(w);
        const bool isLine = line && (line->frameShape() == QFrame::HLine ||
                                     line->frameShape() == QFrame::VLine);
        // The zone is judged from the default rectangle, from whether the widget is the display or
        // the console, and from whether it is a horizontal or vertical line.
        const LayoutZone zone = ZoneOf({RectOf(*w), w == display, w == console, isLine,
                                        isLine && line->frameShape() == QFrame::HLine},
                                       m_Bands);
        if (zone == LayoutZone::LeftColumn || zone == LayoutZone::LeftReadouts) {
            // Reparenting hides a widget; it keeps the visibility it had.
            const bool hidden = w->isHidden();
            const bool readout = zone == LayoutZone::LeftReadouts;
            // The position becomes relative to the new parent by subtracting that container's top.
            // For example, a control at y 300 with topBarBottom at 40 lands at y 260 on the page.
            const QPoint at =
                w->pos() - QPoint(0, readout ? m_Bands.readoutsTop : m_Bands.topBarBottom);
            w->setParent(readout ? m_Readouts : page);
            w->move(at);
            w->setVisible(!hidden);
            continue;
        }
        // Only these widgets are placed by Apply, from their default rectangle.
        m_Placed.push_back({w, RectOf(*w), zone});
    }
    m_LeftColumn->setWidget(page);
    m_LeftColumn->setGeometry(0, m_Bands.topBarBottom, m_Bands.leftColumnRight,
                              m_Bands.readoutsTop - m_Bands.topBarBottom);
    // The containers are raised above the widgets left on the window.
    m_LeftColumn->raise();
    m_Readouts->raise();

    m_StoreTimer = new QTimer(&window);
    m_StoreTimer->setSingleShot(true);
    m_StoreTimer->setInterval(kStoreDelayMs);
    QObject::connect(m_StoreTimer, &QTimer::timeout, &window, [this] {
        StoreUserSetting(QString::fromLatin1(kGeometryKey), m_Window.saveGeometry());
    });
}

QSize MainWindowLayout::MinimumSize() const
{
    // The minimum width is the default width, so the window can only become wider than its layout,
    // never narrower.
    return {m_Default.width(), kMinimumHeight};
}

void MainWindowLayout::Apply()
{
    const LayoutGrowth growth = GrowthFor(m_Window.width(), m_Window.height(), m_Default.width(),
                                          m_Default.height());
    for (const Placed& placed : m_Placed) {
        // The QPointer is null once its widget has been deleted.
        if (!placed.widget)
            continue;
        const PixelRect r = PlacedRect(placed.rect, placed.zone, growth);
        placed.widget->setGeometry(r.x, r.y, r.width, r.height);
    }
    // The readouts stay in view; the parameters' scroll bar shows beside
    // the column, over its separator line, not over its controls.
    const LeftColumnPlaces places = LeftColumnFor(m_Window.height(), m_Default.height(), m_Bands);
    m_Readouts->move(0, m_Bands.readoutsTop + places.readoutsShift);
    // The scroll bar's width is added only when the parameters have to scroll.
    const int width =
        m_Bands.leftColumnRight +
        (places.parametersScroll ? m_LeftColumn->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0);
    m_LeftColumn->resize(width, places.parametersHeight);
}

bool MainWindowLayout::Restore(QSettings& store)
{
    const QByteArray stored = store.value(QString::fromLatin1(kGeometryKey)).toByteArray();
    // Returns false when nothing is stored or when restoreGeometry rejects the stored bytes.
    return !stored.isEmpty() && m_Window.restoreGeometry(stored);
}

void MainWindowLayout::StoreSoon()
{
    m_StoreTimer->start();
}
