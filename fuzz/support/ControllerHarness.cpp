#include "support/ControllerHarness.h"

#include <QApplication>

#include <cstdlib>
#include <memory>

#include "app/CVessaDlg.h"
#include "app/PingHistory.h"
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
    dlg.DeviceParams = {};
    dlg.m_PingState = 0;
    dlg.m_HeaderState = 0;
    dlg.NSInBuff = 0;
    dlg.m_LastPingSamples = 0;
    dlg.m_RereadPending = 0;
    dlg.m_DbtSeen = 0;
    dlg.FlagGenerateTestSignal = 0;
    dlg.FlagShowDebugButtons = 0;
    dlg.m_StepMode = 0;
    dlg.m_StepRequest = 0;
    dlg.m_StopRequest = 0;
    dlg.m_Paused = 0;
    dlg.m_BytesIn = 0;
    dlg.m_PlayFileLength = 0;
    dlg.m_LogActive = 0;
    dlg.m_ReportOpen = 0;
    dlg.m_Connected = 0;
    dlg.m_LineLen = 0;
    dlg.m_LineReady = 0;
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
