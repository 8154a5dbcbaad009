/*
 * Paints the display area through its callback, or black without one; the drop-down runs its hook
 * before opening its list and widens the caret rectangle it reports.
 */
#include "ui/PaintHookWidget.h"

#include <algorithm>

#include <QPainter>

void PaintHookWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_Painter)
        m_Painter(painter);
    else
        painter.fillRect(rect(), Qt::black);
}

void DropDownList::showPopup()
{
    if (m_OnPopup)
        m_OnPopup();
    QComboBox::showPopup();
}

QVariant DropDownList::inputMethodQuery(Qt::InputMethodQuery query) const
{
    QVariant answer = QComboBox::inputMethodQuery(query);
    if (query == Qt::ImCursorRectangle) {
        const QRect caret = answer.toRect();
        // The width is at least 1, so a zero-width caret still yields a nonempty rectangle.
        answer = QRect(caret.x(), 0, std::max(caret.width(), 1), height());
    }
    return answer;
}
