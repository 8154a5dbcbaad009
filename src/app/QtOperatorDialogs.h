#pragma once
// The operator dialogs of the program: Qt message boxes and file dialogs, and
// the program's own folder chooser and about box. It lives with the
// application because it knows those windows; the platform layer only
// defines the interface.

#include <memory>

#include "platform/OperatorDialogs.h"

class QProgressDialog;
class QWidget;

// Real dialogs over `parent`.
class QtOperatorDialogs : public OperatorDialogs {
public:
    explicit QtOperatorDialogs(QWidget* parent);
    void Message(const std::string& title, const std::string& text) override;
    bool AskYesNo(const std::string& title, const std::string& text) override;
    bool AskYesNoWithDefault(const std::string& title, const std::string& text,
                             bool defaultYes) override;
    std::optional<std::string> OpenFileName(const std::string& caption,
                                            const std::string& filter,
                                            const std::string& folder) override;
    std::vector<std::string> OpenFileNames(const std::string& caption, const std::string& filter,
                                           const std::string& folder) override;
    std::optional<std::string> ChooseFolder(const std::string& caption,
                                            const std::string& prompt,
                                            const std::string& start,
                                            const FolderCheck& confirm) override;
    std::optional<DepthMapChoices> AskDepthMapChoices(const DepthMapChoices& start) override;
    void About() override;
    void Bell() override;
    void SetBusyCursor(bool busy) override;
    std::optional<std::string> SaveFileName(const std::string& caption, const std::string& filter,
                                            const std::string& path) override;
    bool ShowProgress(const std::string& title, const std::string& text, int percent) override;
    void EndProgress() override;
    ~QtOperatorDialogs() override;

private:
    QWidget* m_Parent;
    std::unique_ptr<QProgressDialog> m_Progress;
};
