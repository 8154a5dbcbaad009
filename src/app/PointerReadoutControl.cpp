// The pointer readout: over the echogram a small box follows the pointer with
// the ping under it, its local time, the depth on the axis and the ping's
// sample there; it hides when the pointer leaves or points at no ping.

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

#include "app/CVessaDlg.h"
#include "platform/Text.h"
#include "ui/ControlTable.h"

namespace {

constexpr int kBoxOffset = 14;

}  // namespace

void CVessaDlg::CreatePointerBox()
{
    QWidget* display = Control(Id::Display);
    m_PointerBox = new QLabel(display);
    m_PointerBox->setObjectName(QStringLiteral("pointerReadout"));
    StylePointerBox();
    m_PointerBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_PointerBox->hide();
    display->setMouseTracking(true);
    display->installEventFilter(this);
}

void CVessaDlg::StylePointerBox()
{
    // At night no brighter than the rest of the window.
    m_PointerBox->setStyleSheet(
        m_Options.Night() ? QStringLiteral("background-color: rgba(0, 0, 0, 210); color: rgb(150, 50, 40); padding: 2px 5px;")
                : QStringLiteral("background-color: rgba(0, 0, 0, 210); color: rgb(235, 235, 235); padding: 2px 5px;"));
}

void CVessaDlg::HandleDisplayPointer(QEvent* e)
{
    if (e->type() == QEvent::Leave) {
        m_PointerAt.reset();
        m_PointerBox->hide();
    } else if (e->type() == QEvent::MouseMove) {
        m_PointerAt = static_cast<QMouseEvent*>(e)->position().toPoint();
        ShowPointerReadout(*m_PointerAt);
    }
}

void CVessaDlg::RefreshPointerReadout()
{
    // A still pointer: pings scroll under it, or looking back moves the
    // columns; the box reads what is under it now.
    if (m_PointerAt && m_PointerBox)
        ShowPointerReadout(*m_PointerAt);
}

void CVessaDlg::ShowPointerReadout(const QPoint& at)
{
    const std::optional<PointerReadout> readout =
        m_Echogram.ReadoutAt(at.x(), at.y(), m_Session.Pings(), ShownEnd(), m_Session.Intake().Params());
    if (!readout) {
        m_PointerBox->hide();
        return;
    }
    m_PointerBox->setText(ToQt(PointerReadoutText(*readout)));
    m_PointerBox->adjustSize();
    // Beside the pointer, turned to the other side near the right and bottom
    // edges so it stays inside the display.
    QWidget* display = Control(Id::Display);
    int x = at.x() + kBoxOffset;
    int y = at.y() + kBoxOffset;
    if (x + m_PointerBox->width() > display->width())
        x = at.x() - kBoxOffset - m_PointerBox->width();
    if (y + m_PointerBox->height() > display->height())
        y = at.y() - kBoxOffset - m_PointerBox->height();
    m_PointerBox->move(x, y);
    m_PointerBox->show();
    m_PointerBox->raise();
}

std::string CVessaDlg::PointerReadoutShown() const
{
    return m_PointerBox->isHidden() ? std::string() : FromQt(m_PointerBox->text());
}
