#pragma once
// An owner of the data log that keeps its console lines and messages.

#include <string>
#include <vector>

#include "platform/OperatorReport.h"

struct RecordingReports : OperatorReport {
    void ReportLine(const std::string& text) override { console += text; }
    void ReportMessage(const std::string&, const std::string& text) override
    {
        messages.push_back(text);
    }
    std::string console;
    std::vector<std::string> messages;
};
