#include "support/ControllerHarness.h"

#include <QApplication>

#include <cstdlib>
#include <memory>

#include "IntakeReset.h"
#include "app/CVessaDlg.h"
#include "intake/PingHistoryShape.h"
#include "platform/NoDialogs.h"

namespace {

struct Controller {
    Controller()
    {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        app = std::make_unique<QApplication>(argc, argv);
        dlg = std::make_unique<CVessaDlg>();
        dlg->SetDialogs(std::make_unique<NoDialogs>());
        // Not shown: the intake draws the echogram into its layers all the
        // same, and repainting the window after each input would take most
        // of the time.
        dlg->OnInitDialog();
    }

    int argc = 1;
    char name[16] = "pelagrix-fuzz";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> app;
    std::unique_ptr<CVessaDlg> dlg;
};

}  // namespace

CVessaDlg& FuzzController()
{
    // Kept to the end of the process: tearing Qt down between inputs would
    // cost more than the input itself.
    static Controller* controller = new Controller;
    CVessaDlg& dlg = *controller->dlg;
    ResetIntakeState(dlg);
    return dlg;
}

std::vector<std::string> SplitLines(const uint8_t* data, size_t size, size_t limit)
{
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < size; ++i) {
        line += static_cast<char>(data[i]);
        if (data[i] == '\n' || line.size() >= limit) {
            lines.push_back(std::move(line));
            line.clear();
        }
    }
    if (!line.empty())
        lines.push_back(std::move(line));
    return lines;
}
