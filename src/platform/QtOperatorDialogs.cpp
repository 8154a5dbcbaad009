/*
 * Implements the operator dialogs with Qt, each parented to m_Parent. Strings cross to Qt through
 * ToQt and back through FromQt. Messages and questions are static QMessageBox calls, files come
 * from QFileDialog, and the folder chooser and about box run their own modal dialogs.
 */
#include "platform/OperatorDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include "folderchooser/CPathDialog.h"
#include "platform/Text.h"
#include "ui/AboutBox.h"

void QtOperatorDialogs::Message(const std::string& title, const std::string& text)
{
    // Every message box reports a failure or a refusal: the warning icon.
    QMessageBox::warning(m_Parent, ToQt(title), ToQt(text), QMessageBox::Ok);
}

bool QtOperatorDialogs::AskYesNo(const std::string& title, const std::string& text)
{
    // Only the Yes button gives true; any other way of closing the box gives false.
    return QMessageBox::question(m_Parent, ToQt(title), ToQt(text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

std::optional<std::string> QtOperatorDialogs::OpenFileName(const std::string& caption,
                                                           const std::string& filter,
                                                           const std::string& folder)
{
    const QString chosen =
        QFileDialog::getOpenFileName(m_Parent, ToQt(caption), ToQt(folder), ToQt(filter));
    // QFileDialog returns an empty string on cancel, which becomes nothing here.
    if (chosen.isEmpty())
        return std::nullopt;
    return FromQt(chosen);
}

std::optional<std::string> QtOperatorDialogs::ChooseFolder(const std::string& caption,
                                                           const std::string& prompt,
                                                           const std::string& start,
                                                           const FolderCheck& confirm)
{
    CPathDialog chooser(m_Parent, caption, prompt, start, confirm);
    // A DoModal result of 1 is taken as acceptance; any other result counts as a cancel.
    if (chooser.DoModal() != 1)
        return std::nullopt;
    return chooser.Path();
}

void QtOperatorDialogs::About()
{
    AboutBox box(m_Parent);
    box.exec();
}

void QtOperatorDialogs::SetBusyCursor(bool busy)
{
    // Qt keeps override cursors on a stack, so each true must be matched by one false before the
    // normal cursor returns.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}
