/*
 * Paints a progress bar with a set range from kept pictures, one per progress value, each made
 * once by drawing the widget's background and the style's bar into a pixmap. Picture checks the
 * current Look (style option, palette key, style, pixel ratio) against the one the kept pictures
 * were made under. It drops them all when the Look differs or the map is full. ShowValue sets
 * values through SetProgressValue, or, while any Hold lives, keeps only the latest for the
 * outermost Hold to set.
 */
#include "ui/KeptProgressBar.h"

#include <QPainter>
#include <QStyle>

#include "ui/ProgressValue.h"

// The text counts only where it is shown: it follows the value.
bool KeptProgressBar::Look::operator==(const Look& other) const
{
    const QStyleOptionProgressBar& a = option;
    const QStyleOptionProgressBar& b = other.option;
    // The progress itself is left out because it is the map's key; the font counts only through
    // its line height and average character width.
    return paletteKey == other.paletteKey && style == other.style &&
           pixelRatio == other.pixelRatio && a.state == b.state && a.direction == b.direction &&
           a.rect == b.rect && a.fontMetrics.height() == b.fontMetrics.height() &&
           a.fontMetrics.averageCharWidth() == b.fontMetrics.averageCharWidth() &&
           a.minimum == b.minimum && a.maximum == b.maximum && a.textVisible == b.textVisible &&
           (!a.textVisible || a.text == b.text) && a.textAlignment == b.textAlignment &&
           a.invertedAppearance == b.invertedAppearance && a.bottomToTop == b.bottomToTop;
}

void KeptProgressBar::paintEvent(QPaintEvent* e)
{
    QStyleOptionProgressBar option;
    initStyleOption(&option);
    // A bar whose minimum equals its maximum animates, so nothing is kept for it.
    if (option.minimum == option.maximum) {
        QProgressBar::paintEvent(e);
        return;
    }
    const QPixmap& picture = Picture(option);
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture);
}

const QPixmap& KeptProgressBar::Picture(const QStyleOptionProgressBar& option)
{
    Look look;
    look.option = option;
    look.paletteKey = palette().cacheKey();
    look.style = style();
    look.pixelRatio = devicePixelRatioF();
    // Reaching kMostPictures starts afresh: with 256 kept, a new value clears them and then keeps
    // one.
    if (!(look == m_Look) || m_Pictures.size() >= kMostPictures) {
        m_Pictures.clear();
        m_Look = look;
    }
    // try_emplace inserts an empty pixmap for a new value, to be filled below.
    auto [at, fresh] = m_Pictures.try_emplace(option.progress);
    if (!fresh)
        return at->second;
    // As the widget paints itself: its background where it fills its own,
    // then the style's bar, with a painter set up from the widget.
    QPixmap picture(size() * look.pixelRatio);
    picture.setDevicePixelRatio(look.pixelRatio);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        initPainter(&painter);
        if (autoFillBackground())
            painter.fillRect(rect(), palette().brush(backgroundRole()));
        style()->drawControl(QStyle::CE_ProgressBar, &option, &painter, this);
    }
    at->second = std::move(picture);
    return at->second;
}

void KeptProgressBar::ShowValue(int value)
{
    if (m_Holds > 0)
        m_HeldValue = value;
    else
        SetProgressValue(*this, value);
}

KeptProgressBar::Hold::Hold(KeptProgressBar& bar) : m_Bar(bar) { ++m_Bar.m_Holds; }

KeptProgressBar::Hold::~Hold()
{
    // Only the hold that brings the count to zero, with a value recorded, sets it.
    if (--m_Bar.m_Holds > 0 || !m_Bar.m_HeldValue)
        return;
    const int value = *m_Bar.m_HeldValue;
    m_Bar.m_HeldValue.reset();
    SetProgressValue(m_Bar, value);
}
