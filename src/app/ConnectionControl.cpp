// The Connect/Disconnect button: the session's connect sequence runs the
// press, and the window shows it; the data log a connect opens; the serial
// messages of the channels.

#include <QApplication>

#include <algorithm>
#include <string>

#include "app/CVessaDlg.h"
#include "app/ConnectButtonView.h"
#include "serial/SerialMessages.h"
#include "ui/ControlTable.h"

void CVessaDlg::OnConnect()
{
    ConnectButtonView view(*this);
    if (m_Session.Press(view, view.Choices()) != PressOutcome::Failed)
        UpdateStatusLamp();
}

void CVessaDlg::OpenLogAtConnect()
{
    ConnectButtonView view(*this);
    m_Session.OpenLogAtConnect(view, ControlText(Id::DataFolder));
}

void CVessaDlg::ChannelMessage(const std::string& title, const std::string& text)
{
    if (text == kOverflowMessage) {
        // A flood overflows the ring again and again: it is told once.
        if (m_OverflowShown)
            return;
        m_OverflowShown = true;
        // Over a box already open a second one would stack modally.
        if (QApplication::activeModalWidget()) {
            std::string line = text;
            std::replace(line.begin(), line.end(), '\n', ' ');
            line.erase(std::unique(line.begin(), line.end(),
                                   [](char a, char b) { return a == ' ' && b == ' '; }),
                       line.end());
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            ConsoleAppendOnOwnLine(">> " + line + "\r\n");
            return;
        }
    }
    Dialogs().Message(title, text);
}
