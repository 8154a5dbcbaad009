#pragma once
// Where the data log tells the operator what happened to it.

#include <string>

class DataLogReports {
public:
    // One line in the console pane.
    virtual void LogConsoleLine(const std::string& text) = 0;
    // A message box.
    virtual void LogMessage(const std::string& title, const std::string& text) = 0;

protected:
    ~DataLogReports() = default;
};
