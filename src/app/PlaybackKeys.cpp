// Keys, speeds and jumps of a playback: Space pauses and resumes, Right arrow
// steps, Home goes back to the file's start, Page Down and Page Up jump 5 %
// of the file on and back (all only while a file plays, and not while the
// operator types into a text field); the window's context menu chooses the
// speed and offers the jumps.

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

constexpr int64_t kSeekStepPercent = 5;

}  // namespace

void CVessaDlg::InstallPlaybackKeys()
{
    qApp->installEventFilter(new PlaybackKeyFilter(*this));
}

bool CVessaDlg::HandlePlaybackKey(int key)
{
    if (!m_Session.Playback().Running())
        return false;
    if (key == Qt::Key_Space) {
        if (m_Session.Playback().Paused() || m_Session.Playback().Stepping())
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
        m_Session.Playback().Seek(0);
        return true;
    }
    if (key == Qt::Key_PageDown || key == Qt::Key_PageUp) {
        const int64_t step = m_Session.Playback().PlayLength() * kSeekStepPercent / 100;
        m_Session.Playback().SeekBy(key == Qt::Key_PageDown ? step : -step);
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
        action->setChecked(m_Session.Playback().Speed() == speed);
        connect(action, &QAction::triggered, this, [this, speed] { m_Session.Playback().SetSpeed(speed); });
    }
}

void CVessaDlg::AddPlaybackPositionMenu(QMenu& menu)
{
    QMenu* jumps = menu.addMenu("Playback &position");
    jumps->setEnabled(m_Session.Playback().Running());
    const std::pair<const char*, int> entries[] = {
        {"&Start\tHome", Qt::Key_Home},
        {"&Back 5 %\tPage Up", Qt::Key_PageUp},
        {"&Forward 5 %\tPage Down", Qt::Key_PageDown},
    };
    for (const auto& entry : entries) {
        const int key = entry.second;
        connect(jumps->addAction(entry.first), &QAction::triggered, this,
                [this, key] { HandlePlaybackKey(key); });
    }
}
