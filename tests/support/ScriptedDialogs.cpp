/*
 * Stands in for every operator dialog. Each call appends to shown and takes its answer from the
 * front of its queue, giving No or cancel when the queue is empty. Progress, busy cursor and bell
 * are only counted.
 */
#include "support/ScriptedDialogs.h"

void ScriptedDialogs::Message(const std::string& title, const std::string& text)
{
    shown.push_back({"message", title, text});
}

bool ScriptedDialogs::AskYesNo(const std::string& title, const std::string& text)
{
    shown.push_back({"question", title, text});
    if (yesNoAnswers.empty())
        return false;
    const bool answer = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return answer;
}

bool ScriptedDialogs::AskYesNoWithDefault(const std::string& title, const std::string& text,
                                          bool defaultYes)
{
    // Kept, then passed to AskYesNo, so the call is recorded and answered as a plain question.
    lastDefaultYes = defaultYes;
    return AskYesNo(title, text);
}

std::optional<std::string> ScriptedDialogs::OpenFileName(const std::string& caption,
                                                         const std::string& filter,
                                                         const std::string& /*folder*/)
{
    shown.push_back({"open", caption, filter});
    lastFilter = filter;
    if (fileAnswers.empty())
        return std::nullopt;
    auto answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

std::optional<std::string> ScriptedDialogs::ChooseFolder(const std::string& caption,
                                                         const std::string& prompt,
                                                         const std::string& /*start*/,
                                                         const FolderCheck& confirm)
{
    shown.push_back({"folder", caption, prompt});
    // Each refused path is consumed and the next entry tried; a nullopt entry is Cancel. With
    // {"/a" refused, "/b" accepted}, "/b" comes back after both are taken; with {"/a" refused,
    // nullopt}, the result is cancel.
    while (!folderAnswers.empty()) {
        auto answer = folderAnswers.front();
        folderAnswers.pop_front();
        if (!answer)
            return std::nullopt;
        if (!confirm || confirm(*answer) == 0)
            return answer;
    }
    return std::nullopt;
}

void ScriptedDialogs::About()
{
    shown.push_back({"about", "", ""});
}

void ScriptedDialogs::SetBusyCursor(bool busy)
{
    // A depth, not a flag: balanced busy and idle calls bring it back to 0.
    busyDepth += busy ? 1 : -1;
}

std::optional<std::string> ScriptedDialogs::SaveFileName(const std::string& caption,
                                                         const std::string& filter,
                                                         const std::string& path)
{
    shown.push_back({"save", caption, path});
    lastFilter = filter;
    if (saveAnswers.empty())
        return std::nullopt;
    std::optional<std::string> answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
}

bool ScriptedDialogs::ShowProgress(const std::string&, const std::string&, int percent)
{
    progressOpen = true;
    progress.push_back(percent);
    // True means carry on; with cancelAtPercent 50, 40 continues and 50 cancels.
    return percent < cancelAtPercent;
}

std::vector<std::string> ScriptedDialogs::Messages() const
{
    std::vector<std::string> texts;
    // Questions, file and folder choosers are left out.
    for (const Shown& s : shown)
        if (s.kind == "message")
            texts.push_back(s.text);
    return texts;
}
