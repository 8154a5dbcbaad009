// Looking back through the echogram: the mouse wheel or a drag on the echogram
// scrolls through the pings the store holds, Left and Right step, End and the
// context menu's "Back to live" return, and a minute without input returns by
// itself. Pings keep arriving, being logged and sent meanwhile.

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <string>

#include "app/CVessaDlg.h"
#include "platform/SteadyClock.h"

namespace {

// Pings per notch of the wheel (120 eighths of a degree).
constexpr int kPingsPerNotch = 10;

}  // namespace

int32_t CVessaDlg::ShownEnd() const
{
    return m_LookBack.ShownEnd(m_Session.Intake().LastPing());
}

void CVessaDlg::ScrollEchogram(int32_t pings)
{
    m_LookBack.Scroll(pings, m_Session.Intake().LastPing(), SteadyMilliseconds());
    RedrawEchogram();
}

void CVessaDlg::BackToLive()
{
    if (!m_LookBack.Active())
        return;
    m_LookBack.BackToLive();
    RedrawEchogram();
}

void CVessaDlg::ExpireLookBack()
{
    if (m_LookBack.ExpireIfIdle(SteadyMilliseconds()))
        RedrawEchogram();
}

std::string CVessaDlg::LookBackText() const
{
    if (!m_LookBack.Active())
        return {};
    return "Looking back " + std::to_string(m_LookBack.PingsBack(m_Session.Intake().LastPing())) +
           " pings (End: back to live)";
}

bool CVessaDlg::HandleLookBackInput(QEvent* e)
{
    switch (e->type()) {
    case QEvent::Wheel: {
        const int delta = static_cast<QWheelEvent*>(e)->angleDelta().y();
        // Away from the operator goes back in time.
        const int notches = delta / 120 != 0 ? delta / 120 : (delta > 0) - (delta < 0);
        if (notches != 0)
            ScrollEchogram(notches * kPingsPerNotch);
        return true;
    }
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(e);
        if (mouse->button() == Qt::LeftButton)
            m_LookBack.PressAt(mouse->position().toPoint().x());
        return false;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(e);
        if (!(mouse->buttons() & Qt::LeftButton))
            return false;
        if (const int32_t pings = m_LookBack.DragTo(mouse->position().toPoint().x()); pings != 0)
            ScrollEchogram(pings);
        return false;
    }
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(e);
        if (key->modifiers() != Qt::NoModifier)
            return false;
        if (key->key() == Qt::Key_Left) {
            ScrollEchogram(1);
            return true;
        }
        // Right steps a playback (taken before it gets here); otherwise it
        // steps towards live while looking back.
        if (key->key() == Qt::Key_Right && m_LookBack.Active()) {
            ScrollEchogram(-1);
            return true;
        }
        if (key->key() == Qt::Key_End && m_LookBack.Active()) {
            BackToLive();
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}
