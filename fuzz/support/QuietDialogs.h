#pragma once
// Operator dialogs for fuzz targets: nothing is shown and nothing is kept,
// every question is answered No and every chooser is cancelled.

#include "platform/OperatorDialogs.h"

class QuietDialogs : public OperatorDialogs {
public:
    void Message(const std::string&, const std::string&) override {}
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
    std::optional<std::string> OpenFileName(const std::string&, const std::string&,
                                            const std::string&) override
    {
        return std::nullopt;
    }
    std::optional<std::string> ChooseFolder(const std::string&, const std::string&,
                                            const std::string&, const FolderCheck&) override
    {
        return std::nullopt;
    }
    void About() override {}
    void SetBusyCursor(bool) override {}
};
