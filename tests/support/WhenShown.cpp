#include "support/WhenShown.h"

#include <QTimer>

#include <memory>

void ActWhenShown(std::function<QWidget*()> find, std::function<void(QWidget*)> act)
{
    // The pending timer holds the attempt; the attempt reschedules itself
    // through a weak reference, so nothing is left once it has acted.
    auto attempt = std::make_shared<std::function<void()>>();
    *attempt = [find = std::move(find), act = std::move(act),
                self = std::weak_ptr<std::function<void()>>(attempt)] {
        if (QWidget* widget = find()) {
            act(widget);
            return;
        }
        if (const auto again = self.lock())
            QTimer::singleShot(20, [again] { (*again)(); });
    };
    QTimer::singleShot(0, [attempt] { (*attempt)(); });
}
