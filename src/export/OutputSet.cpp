/*
 * Collects the outputs of one export as owned OutputFile objects, in the order they were added.
 * FinishAll finishes each one and reports the first failure. PublishUnlessReplacing checks the
 * current names against the protected files and then lets PublishAll rename the outputs into place
 * one by one.
 */
#include "export/OutputSet.h"

OutputFile& OutputSet::Add(const std::string& path)
{
    m_Files.push_back(std::make_unique<OutputFile>(path));
    return *m_Files.back();
}

void OutputSet::Take(std::unique_ptr<OutputFile> file)
{
    m_Files.push_back(std::move(file));
}

std::string OutputSet::Failure() const
{
    for (const auto& f : m_Files)
        if (!f->Ok())
            return "cannot write " + f->Path() + ": " + f->Error();
    return {};
}

std::string OutputSet::FinishAll()
{
    for (const auto& f : m_Files)
        f->Finish();
    return Failure();
}

std::string OutputSet::PublishAll()
{
    for (size_t i = 0; i < m_Files.size(); ++i) {
        if (!m_Files[i]->Publish()) {
            // Only outputs 0 to i-1 were published before the failure, so only those are withdrawn
            // and the set leaves none of its files in place.
            for (size_t j = 0; j < i; ++j)
                m_Files[j]->Withdraw();
            return "cannot write " + m_Files[i]->Path() + ": " + m_Files[i]->Error();
        }
    }
    return {};
}

std::string OutputSet::PublishUnlessReplacing(const ProtectedFiles& protect)
{
    const std::string replaced = ReplacedFile(Paths(), protect);
    if (!replaced.empty())
        return replaced + " (the same file); nothing written";
    return PublishAll();
}

std::vector<std::string> OutputSet::Paths() const
{
    std::vector<std::string> paths;
    for (const auto& f : m_Files)
        paths.push_back(f->Path());
    return paths;
}
