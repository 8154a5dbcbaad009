/*
 * Keeps a 0..1000 slider, hidden at first, tied to the playback: Show puts it at zero, Refresh
 * moves it from the bytes played, and the operator's moves ask for a seek. Both code paths block
 * signals so that only the operator's changes reach Seek.
 */
#include "app/PlaybackSeekBar.h"

#include <QSignalBlocker>

#include "playback/PlaybackState.h"
#include "ui/JumpSlider.h"

namespace {

// Positions of the bar: a tenth of a per cent of the file each.
constexpr int kSteps = 1000;

}  // namespace

PlaybackSeekBar::PlaybackSeekBar(QWidget& window, PlaybackState& playback)
    : m_Playback(playback), m_Slider(new JumpSlider(&window))
{
    m_Slider->setObjectName(QStringLiteral("playbackPosition"));
    m_Slider->setAccessibleName(QStringLiteral("Playback position"));
    m_Slider->setToolTip(QStringLiteral(
        "Position in the played file: click or drag to jump; Page Down/Up: 5 % on/back; Home: the start"));
    // Right of the lamp's playback state in the top bar.
    m_Slider->setGeometry(600, 56, 325, 22);
    m_Slider->setRange(0, kSteps);
    m_Slider->setPageStep(kSteps / 20);
    m_Slider->setSingleStep(kSteps / 100);
    m_Slider->setFocusPolicy(Qt::StrongFocus);
    m_Slider->hide();
    QObject::connect(m_Slider, &QSlider::valueChanged, m_Slider, [this](int value) {
        const int64_t length = m_Playback.PlayLength();
        // Value to byte offset: with a 2,000,000-byte file, value 250 asks for 2,000,000 × 250 /
        // 1000 = 500,000.
        m_Playback.Seek(length * value / kSteps);
    });
}

void PlaybackSeekBar::Show(bool shown)
{
    const QSignalBlocker quiet(m_Slider);
    m_Slider->setValue(0);
    m_Slider->setVisible(shown);
}

void PlaybackSeekBar::Refresh()
{
    // No move while the handle is held or a seek waits, so the handle does not jump back to the
    // old position.
    if (m_Slider->isHidden() || m_Slider->isSliderDown() || m_Playback.SeekPending())
        return;
    const int64_t length = m_Playback.PlayLength();
    const int value =
        length > 0 ? static_cast<int>(m_Playback.PlayedBytes() * kSteps / length) : 0;
    const QSignalBlocker quiet(m_Slider);
    m_Slider->setValue(value);
}
