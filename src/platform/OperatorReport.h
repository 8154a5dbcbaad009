#pragma once
// Where a subsystem tells the operator what happened: a line in the console
// pane, or a message box for what must not be missed.

#include <string>

class OperatorReport {
public:
    // One line in the console pane (the text carries its own line break).
    virtual void ReportLine(const std::string& text) = 0;
    // A message box.
    virtual void ReportMessage(const std::string& title, const std::string& text) = 0;
    // One line that takes the place of the pane's last line when that holds
    // `marker`, so a notice repeated at each arrival stays one line.
    virtual void ReportLineInstead(const char* /*marker*/, const std::string& text)
    {
        ReportLine(text);
    }

protected:
    ~OperatorReport() = default;
};
