#pragma once
// The operator dialogs the program shows besides its main window: message
// boxes, yes/no questions, the open-file dialog, the folder chooser's browse
// window and the busy cursor. The program uses the Qt implementation; tests
// install a scripted one that records every message and answers from a queue.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/DepthMapChoices.h"

class QWidget;
class QProgressDialog;

class OperatorDialogs {
public:
    virtual ~OperatorDialogs() = default;

    // A message box with an OK button.
    virtual void Message(const std::string& title, const std::string& text) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool AskYesNo(const std::string& title, const std::string& text) = 0;
    // The same question with the answer that Enter gives chosen: No when a
    // stray key must not confirm it. By default the plain question.
    virtual bool AskYesNoWithDefault(const std::string& title, const std::string& text,
                                     bool defaultYes)
    {
        (void)defaultYes;
        return AskYesNo(title, text);
    }
    // The open-file dialog; filter in Qt's form ("Name (*.a *.b);;All (*)").
    // Empty when the operator cancels.
    virtual std::optional<std::string> OpenFileName(const std::string& caption,
                                                    const std::string& filter,
                                                    const std::string& folder) = 0;
    // The same for one or more files; empty when the operator cancels. By
    // default the one file of OpenFileName.
    virtual std::vector<std::string> OpenFileNames(const std::string& caption,
                                                   const std::string& filter,
                                                   const std::string& folder)
    {
        std::vector<std::string> files;
        if (std::optional<std::string> one = OpenFileName(caption, filter, folder); one && !one->empty())
            files.push_back(*one);
        return files;
    }
    // The folder chooser: a folder tree with an editable path field above it,
    // starting at `start`. Each OK hands the field's path to `confirm`, which
    // returns 0 to accept it; any other value keeps the chooser open. Returns
    // the accepted folder (without a trailing separator) or nothing when the
    // operator cancels.
    using FolderCheck = std::function<int(const std::string& path)>;
    virtual std::optional<std::string> ChooseFolder(const std::string& caption,
                                                    const std::string& prompt,
                                                    const std::string& start,
                                                    const FolderCheck& confirm) = 0;
    // The choices of a depth map, starting from `start`; nothing when the
    // operator cancels. By default `start` as it is, asked nothing.
    virtual std::optional<DepthMapChoices> AskDepthMapChoices(const DepthMapChoices& start)
    {
        return start;
    }
    // The about box, modal over the main window.
    virtual void About() = 0;
    virtual void SetBusyCursor(bool busy) = 0;

    // The save-file dialog starting at `path` (a folder, or a folder and a
    // proposed name); empty when the operator cancels.
    virtual std::optional<std::string> SaveFileName(const std::string& caption,
                                                    const std::string& filter,
                                                    const std::string& path)
    {
        (void)caption, (void)filter, (void)path;
        return std::nullopt;
    }
    // A progress window with a Cancel button, shown or updated; `percent`
    // 0..100. Returns false once the operator has cancelled. EndProgress
    // closes it.
    virtual bool ShowProgress(const std::string& title, const std::string& text, int percent)
    {
        (void)title, (void)text, (void)percent;
        return true;
    }
    virtual void EndProgress() {}
    // The bell, once (an alarm that is to be heard).
    virtual void Bell() {}
};
