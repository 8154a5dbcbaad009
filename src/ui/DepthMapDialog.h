#pragma once
// The "Export depth map" dialog: the survey order, the tide file (typed or
// browsed for) and the sound speed of the water. While the choices have a
// problem the dialog says so and stays open.

#include <QDialog>

#include <functional>
#include <optional>
#include <string>

#include "platform/DepthMapChoices.h"

class OperatorDialogs;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class DepthMapDialog : public QDialog {
    Q_OBJECT
public:
    // `browseTide` asks for a tide file; nothing when the operator cancels.
    using Browse = std::function<std::optional<std::string>()>;

    DepthMapDialog(const DepthMapChoices& start, Browse browseTide, QWidget* parent = nullptr);

    DepthMapChoices Choices() const;
    void accept() override;

private:
    Browse m_browse;
    QComboBox* m_order = nullptr;
    QLineEdit* m_tide = nullptr;
    QPushButton* m_browseButton = nullptr;
    QLineEdit* m_soundSpeed = nullptr;
    QLabel* m_problem = nullptr;
};

// The dialog shown modally over `parent`, browsing for the tide file with
// `dialogs`' open-file dialog: the choices, or nothing when cancelled.
std::optional<DepthMapChoices> AskDepthMapChoicesOnScreen(const DepthMapChoices& start,
                                                          OperatorDialogs& dialogs, QWidget* parent);
