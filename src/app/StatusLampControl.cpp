// The top bar's lamp, refreshed twice a second: the data log being written
// (name and size, bytes still in the write buffer included) and the state and
// speed of a playback, with the playback's position bar beside it.

#include <QLabel>
#include <QTimer>

#include <cstdio>
#include <filesystem>

#include "app/CVessaDlg.h"
#include "app/PlaybackSeekBar.h"
#include "playback/PlaybackSpeed.h"
#include "ui/StatusLamp.h"

namespace {

constexpr int kLampIntervalMs = 500;

}  // namespace

void CVessaDlg::CreateStatusLamp()
{
    m_Lamp = new QLabel(this);
    m_Lamp->setObjectName(QStringLiteral("statusLamp"));
    m_Lamp->setGeometry(476, 56, 450, 22);
    QFont font = m_Lamp->font();
    font.setBold(true);
    m_Lamp->setFont(font);
    m_Lamp->setStyleSheet(QStringLiteral("color: #c00000"));
    m_Lamp->hide();
    m_SeekBar = std::make_unique<PlaybackSeekBar>(*this, m_Playback);
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] {
        CheckSilence();
        UpdateStatusLamp();
        m_SeekBar->Refresh();
        ExpireLookBack();
    });
    timer->start(kLampIntervalMs);
}

void CVessaDlg::UpdateStatusLamp()
{
    LampState state;
    state.logging = m_Log.IsOpen();
    if (state.logging) {
        state.logName = std::filesystem::path(m_Log.LogPath()).filename().string();
        if (std::FILE* file = m_Log.File()) {
            const long at = std::ftell(file);
            state.logBytes = at > 0 ? static_cast<uint64_t>(at) : 0;
        }
    }
    state.playing = m_Playback.Running();
    state.paused = m_Playback.Paused();
    state.stepping = m_Playback.Stepping();
    state.speed = PlaybackSpeedShort(m_Playback.Speed());
    // The name is the file system's bytes; the rest of the text is ASCII.
    const QString text = QString::fromLocal8Bit(StatusLampText(state));
    if (text != m_Lamp->text())
        m_Lamp->setText(text);
    m_Lamp->setVisible(!text.isEmpty());
}

std::string CVessaDlg::StatusLampShown() const
{
    return !m_Lamp->isHidden() ? m_Lamp->text().toStdString() : std::string();
}
