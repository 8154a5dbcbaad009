#pragma once
// Acting inside a menu or dialog that runs its own event loop: from the next
// turn of the loop, every 20 ms, `find` is asked for the widget, and `act`
// runs once with it as soon as it is shown.

#include <functional>

class QWidget;

void ActWhenShown(std::function<QWidget*()> find, std::function<void(QWidget*)> act);
