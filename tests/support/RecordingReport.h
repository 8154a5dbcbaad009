#pragma once
// An operator report that keeps what it was told: the console's lines in
// one text, the message boxes' texts in order.

#include <string>
#include <vector>

#include "platform/OperatorReport.h"

struct RecordingReport final : OperatorReport {
    std::string console;
    std::vector<std::string> messages;
    void ReportLine(const std::string& text) override { console += text; }
    void ReportMessage(const std::string&, const std::string& text) override
    {
        messages.push_back(text);
    }
};
