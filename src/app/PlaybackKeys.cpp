// Keys and speeds of a playback: Space pauses and resumes, Right arrow steps,
// Home goes back to the file's start (all only while a file plays, and not
// while the operator types into a text field); the window's context menu
// chooses the speed.

#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

#include "app/CVessaDlg.h"
#include "playback/PlaybackSpeed.h"

namespace {

// Sees every key before the focused control does, so Space does not press
// the focused button during a playback.
class PlaybackKeyFilter : public QObject {
public:
    explicit PlaybackKeyFilter(CVessaDlg& dlg) : QObject(&dlg), m_Dlg(dlg) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress || !m_Dlg.Playback().Running())
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != &m_Dlg || qobject_cast<QLineEdit*>(widget) ||
            qobject_cast<QPlainTextEdit*>(widget))
            return false;
        const auto* key = static_cast<QKeyEvent*>(e);
        if (key->modifiers() != Qt::NoModifier)
            return false;
        return m_Dlg.HandlePlaybackKey(key->key());
    }

private:
    CVessaDlg& m_Dlg;
};

}  // namespace

void CVessaDlg::InstallPlaybackKeys()
{
    qApp->installEventFilter(new PlaybackKeyFilter(*this));
}

bool CVessaDlg::HandlePlaybackKey(int key)
{
    if (!m_Playback.Running())
        return false;
    if (key == Qt::Key_Space) {
        if (m_Playback.Paused() || m_Playback.Stepping())
            OnPlay();
        else
            OnPause();
        return true;
    }
    if (key == Qt::Key_Right) {
        OnStep();
        return true;
    }
    if (key == Qt::Key_Home) {
        m_Playback.Seek(0);
        return true;
    }
    return false;
}

void CVessaDlg::AddPlaybackSpeedMenu(QMenu& menu)
{
    QMenu* speeds = menu.addMenu("Playback speed");
    auto* group = new QActionGroup(speeds);  // one choice at a time
    for (int32_t speed : kPlaybackSpeeds) {
        QAction* action = speeds->addAction(PlaybackSpeedName(speed));
        group->addAction(action);
        action->setCheckable(true);
        action->setChecked(m_Playback.Speed() == speed);
        connect(action, &QAction::triggered, this, [this, speed] { m_Playback.SetSpeed(speed); });
    }
}
