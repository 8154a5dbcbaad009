/*
 * Lets a click beside the handle move the handle under the pointer, then passes the press on to
 * QSlider so that the same press can drag.
 */
#include "ui/JumpSlider.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

JumpSlider::JumpSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    // Without tracking, a value change is reported once, on release.
    setTracking(false);
}

void JumpSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && maximum() > minimum()) {
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect handle =
            style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
        if (!handle.contains(event->position().toPoint())) {
            // The handle's centre goes under the pointer.
            const QRect groove =
                style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
            // The handle's centre maps over the groove minus one handle width. For example, a
            // 200-pixel groove and a 20-pixel handle give a span of 180, and a click 110 pixels in
            // gives x 100.
            const int span = groove.width() - handle.width();
            const int x = event->position().toPoint().x() - groove.x() - handle.width() / 2;
            setSliderPosition(QStyle::sliderValueFromPosition(minimum(), maximum(), x, span,
                                                              option.upsideDown));
        }
    }
    QSlider::mousePressEvent(event);
}
