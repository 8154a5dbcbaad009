#pragma once
// A sunken panel of readout lines ("name<TAB><TAB>value"), shown in two
// stock labels: the names, set again only when they change, and the values,
// which change at every ping, so a ping repaints no name. The values' column
// starts where the tabs of the widest name reach (tab stops every eight 'x'
// widths, as in a stock label); a line without a tab is all name.

#include <QFrame>
#include <QString>

#include <string>

class QLabel;

class ReadoutPanel : public QFrame {
    Q_OBJECT
public:
    ReadoutPanel(const QString& text, QWidget* parent);

    // The whole text, tabs and line ends as given.
    const QString& text() const { return m_Text; }
    void setText(const QString& text);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // Places the two labels for the current names and font.
    void Place();

    QString m_Text;
    std::string m_Names;
    int m_ValuesAt = 0;  // the values' column, from the names' left edge
    QLabel* m_NameLabel = nullptr;   // owned by the panel
    QLabel* m_ValueLabel = nullptr;  // owned by the panel
};
