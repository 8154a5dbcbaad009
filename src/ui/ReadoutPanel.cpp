#include "ui/ReadoutPanel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

#include "ui/ReadoutColumns.h"

namespace {

QLabel* MakeColumn(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setIndent(0);
    label->setMargin(0);
    return label;
}

}  // namespace

ReadoutPanel::ReadoutPanel(const QString& text, QWidget* parent)
    : QFrame(parent), m_NameLabel(MakeColumn(this)), m_ValueLabel(MakeColumn(this))
{
    setText(text);
}

void ReadoutPanel::setText(const QString& text)
{
    if (text == m_Text)
        return;
    m_Text = text;
    const std::string latin = text.toLatin1().toStdString();
    const ReadoutColumns columns = SplitReadout(latin);
    const QFontMetrics metrics(font());
    const int tabWidth = std::max(1, 8 * metrics.horizontalAdvance(u'x'));
    int valuesAt = 0;
    for (const ReadoutColumns::Tabbed& line : columns.tabbed) {
        const int nameWidth = metrics.horizontalAdvance(
            QString::fromLatin1(line.name.data(), static_cast<qsizetype>(line.name.size())));
        valuesAt = std::max(valuesAt, TabStopAfter(nameWidth, line.tabs, tabWidth));
    }
    if (columns.names != m_Names) {
        m_Names = columns.names;
        m_NameLabel->setText(QString::fromLatin1(m_Names));
    }
    m_ValueLabel->setText(QString::fromLatin1(columns.values));
    if (valuesAt != m_ValuesAt) {
        m_ValuesAt = valuesAt;
        Place();
    }
}

void ReadoutPanel::Place()
{
    // Half an 'x' in from the frame's inside, as a framed label sets its text.
    const int inset = fontMetrics().horizontalAdvance(u'x') / 2;
    const QRect inside = contentsRect().adjusted(inset, inset, 0, 0);
    // The names end where the values begin, so a repaint of the values does
    // not reach into the names' label; without values they take the width.
    const int valuesAt = std::max(0, m_ValuesAt);
    QRect names = inside;
    if (valuesAt > 0)
        names.setWidth(valuesAt);
    m_NameLabel->setGeometry(names);
    m_ValueLabel->setGeometry(inside.adjusted(valuesAt, 0, 0, 0));
}

void ReadoutPanel::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    Place();
}

void ReadoutPanel::changeEvent(QEvent* e)
{
    QFrame::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
        // The names' widths follow the font: measure them again.
        const QString text = m_Text;
        m_Text.clear();
        m_Names.clear();
        m_ValuesAt = -1;
        setText(text);
    }
}
