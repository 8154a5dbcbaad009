#include "ui/ListTextFallback.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QTimer>

namespace {

class ListTextFallback : public QObject {
public:
    explicit ListTextFallback(QComboBox& list) : QObject(&list), m_List(list) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn) {
            m_Entered = m_List.currentText();
        } else if (e->type() == QEvent::FocusOut) {
            if (m_List.currentText().trimmed().isEmpty() && !m_Entered.trimmed().isEmpty())
                m_List.setEditText(m_Entered);
            // Left alone, a text wider than the field shows its start.
            m_List.lineEdit()->setCursorPosition(0);
        }
        return QObject::eventFilter(watched, e);
    }

private:
    QComboBox& m_List;
    QString m_Entered;
};

}  // namespace

void KeepListTextOnLeaving(QComboBox& list)
{
    if (!list.lineEdit())
        return;
    // The list itself holds the focus for its field and passes the focus
    // events on to it directly, so the list is the one watched.
    auto* fallback = new ListTextFallback(list);  // owned by the list
    list.installEventFilter(fallback);
    // A text put in whole, by the program or by choosing an entry, shows its
    // start; the operator's typing keeps the cursor where it types.
    QLineEdit* edit = list.lineEdit();
    QObject::connect(&list, &QComboBox::textActivated, fallback,
                     [edit] { edit->setCursorPosition(0); });
    // Checked once the change is done: a text set in two steps (an entry
    // selected, then its text again) ends at the start, and keys sent to an
    // unfocused field all land before the cursor moves.
    QObject::connect(edit, &QLineEdit::textChanged, fallback, [edit] {
        QTimer::singleShot(0, edit, [edit] {
            if (!edit->hasFocus())
                edit->setCursorPosition(0);
        });
    });
}
