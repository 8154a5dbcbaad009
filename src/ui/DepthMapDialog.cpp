/*
 * Builds the depth-map export form from a starting set of choices. On OK it closes only when
 * DepthMapChoicesProblem finds nothing wrong; otherwise the problem shows in red and the dialog
 * stays open. The browse button calls a function supplied by the caller and copies a non-empty
 * result into the tide field. AskDepthMapChoicesOnScreen wires that function to the operator's
 * open-file dialog and runs the dialog modally on the stack.
 */
#include "ui/DepthMapDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/OperatorDialogs.h"

DepthMapDialog::DepthMapDialog(const DepthMapChoices& start, Browse browseTide, QWidget* parent)
    : QDialog(parent), m_browse(std::move(browseTide))
{
    setWindowTitle(QStringLiteral("Export depth map"));
    m_order = new QComboBox(this);
    m_order->setObjectName(QStringLiteral("order"));
    for (const char* order : kDepthMapOrders)
        m_order->addItem(QString::fromLatin1(order));
    // A starting order that is not one of kDepthMapOrders gives -1 here, and the choice then falls
    // back to "1a".
    const int at = m_order->findText(QString::fromStdString(start.order));
    m_order->setCurrentIndex(at >= 0 ? at : m_order->findText(QStringLiteral("1a")));

    m_tide = new QLineEdit(QString::fromStdString(start.tideFile), this);
    m_tide->setObjectName(QStringLiteral("tideFile"));
    m_tide->setPlaceholderText(QStringLiteral("none: depths below the water surface"));
    // The field is made wide enough for about 40 average characters of a path.
    m_tide->setMinimumWidth(m_tide->fontMetrics().averageCharWidth() * 40);
    m_browseButton = new QPushButton(QStringLiteral("..."), this);
    m_browseButton->setObjectName(QStringLiteral("browseTide"));
    // The button is not auto-default, so Enter goes to OK even while this button has focus.
    m_browseButton->setAutoDefault(false);
    connect(m_browseButton, &QPushButton::clicked, this, [this] {
        if (!m_browse)
            return;
        // A cancelled or empty browse leaves the typed text as it was.
        if (const std::optional<std::string> file = m_browse(); file && !file->empty())
            m_tide->setText(QString::fromStdString(*file));
    });
    auto* tideRow = new QHBoxLayout;
    tideRow->addWidget(m_tide);
    tideRow->addWidget(m_browseButton);

    m_soundSpeed = new QLineEdit(QString::fromStdString(start.soundSpeed), this);
    m_soundSpeed->setObjectName(QStringLiteral("soundSpeed"));
    m_soundSpeed->setPlaceholderText(QStringLiteral("the instrument's"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("IHO S-44 order:"), m_order);
    form->addRow(QStringLiteral("Tide file (time_utc,level_m):"), tideRow);
    form->addRow(QStringLiteral("Sound speed, m/s:"), m_soundSpeed);

    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("problem"));
    m_problem->setStyleSheet(QStringLiteral("color: #b00000"));
    m_problem->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &DepthMapDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DepthMapDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("The cell size and fill follow the spacing of the "
                                                "survey lines."),
                                 this));
    layout->addLayout(form);
    layout->addWidget(m_problem);
    layout->addWidget(buttons);
    setTabOrder(m_order, m_tide);
    setTabOrder(m_tide, m_browseButton);
    setTabOrder(m_browseButton, m_soundSpeed);
    m_order->setFocus();
}

DepthMapChoices DepthMapDialog::Choices() const
{
    // The tide file and the sound speed are trimmed, so a field of blanks counts as empty. The
    // order is taken exactly as the combo shows it.
    return {m_order->currentText().toStdString(), m_tide->text().trimmed().toStdString(),
            m_soundSpeed->text().trimmed().toStdString()};
}

void DepthMapDialog::accept()
{
    // The choices are judged in their trimmed form, the same form that Choices hands back.
    const std::string problem = DepthMapChoicesProblem(Choices());
    if (!problem.empty()) {
        m_problem->setText(QString::fromStdString(problem));
        return;
    }
    QDialog::accept();
}

std::optional<DepthMapChoices> AskDepthMapChoicesOnScreen(const DepthMapChoices& start,
                                                          OperatorDialogs& dialogs, QWidget* parent)
{
    DepthMapDialog dialog(
        start,
        [&dialogs, &start] {
            // The browser starts in the folder of the starting tide file, not of whatever is typed
            // now. For example, "/data/tide.csv" gives "/data", and a name without a slash gives
            // an empty folder.
            const size_t slash = start.tideFile.rfind('/');
            return dialogs.OpenFileName("Tide file", "Tide tables (*.csv *.txt);;All (*)",
                                        slash == std::string::npos ? std::string()
                                                                   : start.tideFile.substr(0, slash));
        },
        parent);
    // Any result other than Accepted, including closing the window, counts as cancelled.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Choices();
}
