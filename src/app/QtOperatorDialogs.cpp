/*
 * Implements the operator dialogs with Qt's standard message boxes, file dialogs and a progress
 * dialog, each shown over the widget given at construction. Each chooser turns Qt's empty result
 * (the operator cancelled) into an empty optional or an empty list, so callers never see Qt types.
 * The progress window is the only state kept between calls. ShowProgress creates it on first use
 * and updates it on each later call, and EndProgress destroys it, so the next ShowProgress opens a
 * new one. Folder choice and the depth-map choices are passed on to the program's own dialogs.
 */
#include "app/QtOperatorDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>

#include "folderchooser/CPathDialog.h"
#include "platform/Text.h"
#include "ui/AboutBox.h"
#include "ui/DepthMapDialog.h"

void QtOperatorDialogs::Message(const std::string& title, const std::string& text)
{
    // Every message box reports a failure or a refusal: the warning icon.
    QMessageBox::warning(m_Parent, ToQt(title), ToQt(text), QMessageBox::Ok);
}

bool QtOperatorDialogs::AskYesNo(const std::string& title, const std::string& text)
{
    return QMessageBox::question(m_Parent, ToQt(title), ToQt(text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool QtOperatorDialogs::AskYesNoWithDefault(const std::string& title, const std::string& text,
                                            bool defaultYes)
{
    return QMessageBox::question(m_Parent, ToQt(title), ToQt(text),
                                 QMessageBox::Yes | QMessageBox::No,
                                 defaultYes ? QMessageBox::Yes : QMessageBox::No) == QMessageBox::Yes;
}

std::optional<std::string> QtOperatorDialogs::OpenFileName(const std::string& caption,
                                                           const std::string& filter,
                                                           const std::string& folder)
{
    const QString chosen =
        QFileDialog::getOpenFileName(m_Parent, ToQt(caption), ToQt(folder), ToQt(filter));
    // Qt returns an empty string when the dialog is cancelled, so no file path can come back
    // empty.
    if (chosen.isEmpty())
        return std::nullopt;
    return FromQt(chosen);
}

std::vector<std::string> QtOperatorDialogs::OpenFileNames(const std::string& caption,
                                                          const std::string& filter,
                                                          const std::string& folder)
{
    std::vector<std::string> files;
    // A cancelled dialog returns an empty list, so callers treat an empty vector as cancelled.
    for (const QString& chosen :
         QFileDialog::getOpenFileNames(m_Parent, ToQt(caption), ToQt(folder), ToQt(filter)))
        files.push_back(FromQt(chosen));
    return files;
}

std::optional<std::string> QtOperatorDialogs::ChooseFolder(const std::string& caption,
                                                           const std::string& prompt,
                                                           const std::string& start,
                                                           const FolderCheck& confirm)
{
    CPathDialog chooser(m_Parent, caption, prompt, start, confirm);
    // Only a result of 1 counts as accepted; any other result is treated as cancelled.
    if (chooser.DoModal() != 1)
        return std::nullopt;
    return chooser.Path();
}

void QtOperatorDialogs::Bell()
{
    QApplication::beep();
}

void QtOperatorDialogs::About()
{
    AboutBox box(m_Parent);
    box.exec();
}

void QtOperatorDialogs::SetBusyCursor(bool busy)
{
    // Qt stacks override cursors, so each SetBusyCursor(true) needs its own SetBusyCursor(false)
    // before the normal cursor returns.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

QtOperatorDialogs::QtOperatorDialogs(QWidget* parent) : m_Parent(parent) {}

QtOperatorDialogs::~QtOperatorDialogs() = default;

std::optional<std::string> QtOperatorDialogs::SaveFileName(const std::string& caption,
                                                           const std::string& filter,
                                                           const std::string& path)
{
    const QString chosen =
        QFileDialog::getSaveFileName(m_Parent, ToQt(caption), ToQt(path), ToQt(filter));
    if (chosen.isEmpty())
        return std::nullopt;
    return FromQt(chosen);
}

bool QtOperatorDialogs::ShowProgress(const std::string& title, const std::string& text,
                                     int percent)
{
    if (!m_Progress) {
        // The range of 0 to 100 matches the percent that callers pass in.
        m_Progress = std::make_unique<QProgressDialog>(ToQt(text), "Cancel", 0, 100, m_Parent);
        m_Progress->setWindowTitle(ToQt(title));
        // Window-modal blocks input only to the parent window while the operator's work runs.
        m_Progress->setWindowModality(Qt::WindowModal);
        // A minimum duration of 0 shows the window at once instead of after Qt's default delay.
        m_Progress->setMinimumDuration(0);
    }
    m_Progress->setLabelText(ToQt(text));
    m_Progress->setValue(percent);
    // The Cancel button works while the caller keeps working.
    QApplication::processEvents();
    // After Cancel is pressed, wasCanceled stays true, so every later call returns false until
    // EndProgress drops this dialog.
    return !m_Progress->wasCanceled();
}

void QtOperatorDialogs::EndProgress()
{
    // Deleting the dialog also clears its cancelled state for the next export.
    m_Progress.reset();
}

std::optional<DepthMapChoices> QtOperatorDialogs::AskDepthMapChoices(const DepthMapChoices& start)
{
    return AskDepthMapChoicesOnScreen(start, *this, m_Parent);
}
