#pragma once
// A horizontal slider that goes straight to the point clicked on its groove
// (as a media player's position bar does) instead of a page step, and then
// follows a drag from there. Its value is reported once, when the handle is
// let go or a key moves it, not at every pixel of a drag.

#include <QSlider>

class JumpSlider : public QSlider {
public:
    explicit JumpSlider(QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
