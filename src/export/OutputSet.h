#pragma once
// The outputs of one export, all under temporary names until they are
// published together: a failure of any one is the failure of all, and a
// set that cannot be published whole leaves none of its files in place.

#include <memory>
#include <string>
#include <vector>

#include "export/OutputFile.h"
#include "export/OutputPlan.h"

class OutputSet {
public:
    OutputFile& Add(const std::string& path);
    // Takes a finished output made elsewhere (an image tile).
    void Take(std::unique_ptr<OutputFile> file);
    // The first failure of any output as "cannot write PATH: REASON".
    std::string Failure() const;
    // Finishes every output; then Failure().
    std::string FinishAll();
    // Renames every output into place; when one fails, those already in
    // place are removed again.
    std::string PublishAll();
    // PublishAll, unless an output name now leads to a protected file (one
    // may have been linked there while the inputs were read): then nothing
    // is published and the error names it.
    std::string PublishUnlessReplacing(const ProtectedFiles& protect);
    std::vector<std::string> Paths() const;

private:
    std::vector<std::unique_ptr<OutputFile>> m_Files;
};
