#pragma once
// The "Depth alarm" dialog: a shallow and a deep limit in metres (empty or 0
// is off) and whether the bell rings. The caller's check judges the texts;
// while it finds a problem the dialog says so and stays open.

#include <QDialog>

#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;

class DepthAlarmDialog : public QDialog {
    Q_OBJECT
public:
    // Returns what is wrong with the two texts, empty when they can be used.
    using Check = std::function<std::string(const std::string& shallow, const std::string& deep)>;

    DepthAlarmDialog(const std::string& shallow, const std::string& deep, bool sound, Check check,
                     QWidget* parent = nullptr);

    std::string ShallowText() const;
    std::string DeepText() const;
    bool Sound() const;

    void accept() override;

private:
    Check m_check;
    QLineEdit* m_shallow = nullptr;
    QLineEdit* m_deep = nullptr;
    QCheckBox* m_sound = nullptr;
    QLabel* m_problem = nullptr;
};
