// The command console's buttons, and the instrument's line as the command
// sender sees it.

#include <QPushButton>

#include <string>

#include "app/CVessaDlg.h"
#include "device/CommandTable.h"
#include "serial/CCommPort.h"
#include "ui/ControlTable.h"

void CVessaDlg::WriteCommandByte(unsigned char byte)
{
    m_Session.Link().Device().WriteByte(byte);
}

void CVessaDlg::EchoCommand(const std::string& text)
{
    ConsoleAppend(text);
}

void CVessaDlg::CommandProgressStep()
{
    ProgressStep();
}

void CVessaDlg::OnSendCommand()
{
    SetProgressRange(100);
    const std::string text = ControlText(Id::CommandChoice);
    int result = 0;
    for (const char* command : CommandsForText(text))
        result = m_Sender.SendWithWake(command);
    ConsoleAppend("\r\n");
    // The instrument's answer arrives through the ordinary intake; the two
    // steps stand for showing and reading a captured reply, which nothing
    // captures.
    if (result > 0) {
        ProgressStep();
        ProgressStep();
    }
    if (m_Progress.HasRange())
        SetProgressFull();
}

void CVessaDlg::OnRereadParameters()
{
    // The ping stream shows the instrument's parameters from its next
    // complete header and enables the button again.
    m_Session.Commands().SetRereadPending(true);
    Button(Id::Reread)->setEnabled(false);
}
