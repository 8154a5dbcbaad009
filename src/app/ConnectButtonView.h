#pragma once
// The window's side of the Connect/Disconnect press: the button, the
// choosers the connect locks, the progress bar and the status line show
// what the session's connect sequence does.

#include "session/ConnectView.h"

class CVessaDlg;

class ConnectButtonView final : public ConnectView {
public:
    explicit ConnectButtonView(CVessaDlg& dlg) : m_Dlg(dlg) {}

    // The texts of the port, speed and data folder lists now.
    ConnectChoices Choices() const;

    ChannelOwner& Channels() override;
    void HoldButton(bool held) override;
    void ShowNextPress(bool disconnects) override;
    void ShowStatusLine(const std::string& text) override;
    void ShowDownloadIdle() override;
    void AllowPlayFileChoice(bool allowed) override;
    void AllowDataFolderChoice(bool allowed) override;
    void Repaint() override;
    void SetProgressRange(int max) override;
    void ProgressStep() override;
    void SetProgressFull() override;
    void FinishProgress() override;
    void SaveSettings() override;
    void ForgetPlayback() override;
    void ApplyAllParameters() override;
    void LiveBegins() override;
    void LiveEnds() override;

private:
    CVessaDlg& m_Dlg;
};
