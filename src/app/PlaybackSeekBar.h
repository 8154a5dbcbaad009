#pragma once
// The position bar of a playback, shown only while a file plays: it follows
// the bytes played, and a click, a drag or a key on it asks the playback to
// go on from that point of the file (the loop takes the request between two
// bytes).

#include <cstdint>

class JumpSlider;
class PlaybackState;
class QWidget;

class PlaybackSeekBar {
public:
    // The bar is a child of `window`, which owns it.
    PlaybackSeekBar(QWidget& window, PlaybackState& playback);

    // Shown at the file's start when a playback starts, hidden when it ends.
    void Show(bool shown);
    // Moves the handle to the played position, unless the operator holds it.
    void Refresh();

private:
    PlaybackState& m_Playback;
    JumpSlider* m_Slider;
};
