// The top bar's lamp, refreshed twice a second: the data log being written
// (name and size on the disk), "NOT RECORDING" and why while connected with
// no log written, and the state and speed of a playback, with the playback's
// position bar beside it.

#include <QLabel>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/CVessaDlg.h"
#include "app/PlaybackSeekBar.h"
#include "playback/PlaybackSpeed.h"
#include "ui/ControlTable.h"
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
    m_SeekBar = std::make_unique<PlaybackSeekBar>(*this, m_Session.Playback());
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
    LampRecording recording;
    state.logging = m_Session.Log().IsOpen();
    if (state.logging) {
        state.logName = std::filesystem::path(m_Session.Log().LogPath()).filename().string();
        state.logBytes = m_Session.Log().FileBytes().value_or(0);
        if (m_Session.Log().WriteError() != 0)
            recording.logProblem = std::strerror(m_Session.Log().WriteError());
    }
    recording.live = m_Session.Connection().Connected() == 1;
    if (recording.live && !state.logging) {
        const std::string folder = ControlText(Id::DataFolder);
        if (m_Session.Log().OpenError() != 0)
            recording.noLogReason = std::string("can't create the data log: ") +
                                std::strerror(m_Session.Log().OpenError());
        else if (folder.find('!') != std::string::npos)
            recording.noLogReason = folder;
        else
            recording.noLogReason = "no data folder";
    }
    state.playing = m_Session.Playback().Running();
    state.paused = m_Session.Playback().Paused();
    state.stepping = m_Session.Playback().Stepping();
    state.speed = PlaybackSpeedShort(m_Session.Playback().Speed());
    // The name is the file system's bytes; the rest of the text is ASCII.
    std::string lamp = StatusLampText(state, recording);
    // A log open on a silent instrument records nothing new: said beside it.
    if (!lamp.empty() && recording.live && SilentSeconds())
        lamp += "  NO DATA";
    const QString text = QString::fromLocal8Bit(lamp);
    if (text != m_Lamp->text())
        m_Lamp->setText(text);
    m_Lamp->setVisible(!text.isEmpty());
}

std::string CVessaDlg::StatusLampShown() const
{
    return !m_Lamp->isHidden() ? m_Lamp->text().toStdString() : std::string();
}
