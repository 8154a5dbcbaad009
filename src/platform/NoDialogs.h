#pragma once
// Operator dialogs that show nothing, for runs without an operator (fuzz
// targets, benchmarks): messages are dropped, every question is answered No
// and every chooser is cancelled. Override Message to see the messages.

#include "platform/OperatorDialogs.h"

class NoDialogs : public OperatorDialogs {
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
