/*
 * Builds a modal form with the two limit fields seeded from the caller's texts, a bell checkbox
 * and a red problem label, all owned by the dialog. Pressing OK runs the caller's check. If it
 * reports a problem, the dialog shows it and stays open; otherwise the dialog closes as accepted.
 * The getters read the widgets live, so the caller can read them after exec returns, as long as
 * the dialog still exists.
 */
#include "ui/DepthAlarmDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

DepthAlarmDialog::DepthAlarmDialog(const std::string& shallow, const std::string& deep, bool sound,
                                   Check check, QWidget* parent)
    : QDialog(parent), m_check(std::move(check))
{
    setWindowTitle(QStringLiteral("Depth alarm"));
    auto* form = new QFormLayout;
    m_shallow = new QLineEdit(QString::fromStdString(shallow), this);
    // The object names let findChild locate each widget by name.
    m_shallow->setObjectName(QStringLiteral("shallow"));
    m_deep = new QLineEdit(QString::fromStdString(deep), this);
    m_deep->setObjectName(QStringLiteral("deep"));
    m_sound = new QCheckBox(QStringLiteral("Ring the bell once per alarm"), this);
    m_sound->setObjectName(QStringLiteral("sound"));
    m_sound->setChecked(sound);
    form->addRow(QStringLiteral("Shallow limit, m (0 = off):"), m_shallow);
    form->addRow(QStringLiteral("Deep limit, m (0 = off):"), m_deep);
    form->addRow(m_sound);

    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("problem"));
    m_problem->setStyleSheet(QStringLiteral("color: #b00000"));
    m_problem->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK goes through the overridden accept, so the check runs before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &DepthAlarmDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DepthAlarmDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("The alarm watches the altitude the instrument reports while connected."),
        this));
    layout->addLayout(form);
    layout->addWidget(m_problem);
    layout->addWidget(buttons);
}

std::string DepthAlarmDialog::ShallowText() const
{
    return m_shallow->text().toStdString();
}

std::string DepthAlarmDialog::DeepText() const
{
    return m_deep->text().toStdString();
}

bool DepthAlarmDialog::Sound() const
{
    return m_sound->isChecked();
}

void DepthAlarmDialog::accept()
{
    // Without a check, every pair of texts is accepted.
    const std::string problem = m_check ? m_check(ShallowText(), DeepText()) : std::string();
    if (!problem.empty()) {
        m_problem->setText(QString::fromStdString(problem));
        // Returning without calling QDialog::accept keeps exec running, and the problem text stays
        // until a later OK replaces it.
        return;
    }
    QDialog::accept();
}
