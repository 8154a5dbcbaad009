// Sending commands to the instrument, byte by byte at a fixed pace, and the
// command console's buttons.

#include <QPushButton>

#include <algorithm>
#include <cstring>
#include <string>

#include "app/CVessaDlg.h"
#include "device/CommandTable.h"
#include "serial/CCommPort.h"
#include "ui/ControlTable.h"

int CVessaDlg::SendCommand(const char* command)
{
    // The echo leaves out the command's carriage return, which the pane
    // would show as a glyph inside the brackets.
    if (m_Commands.EchoCommands()) {
        std::string shown(command);
        shown.erase(std::remove(shown.begin(), shown.end(), '\r'), shown.end());
        ConsoleAppend("\r\n>> Send Command: [" + shown + "]");
    }
    ProgressStep();
    m_Commands.ClearReplyHead();
    // The instrument reads commands slowly: 10 ms after every byte. A port
    // that is not open writes nothing and is not reported.
    for (const char* p = command; *p; ++p) {
        m_Link.Device().WriteByte(static_cast<unsigned char>(*p));
        PumpingDelay(10);
        ProgressStep();
    }
    return 1;
}

int CVessaDlg::SendFormatted(const std::string& text)
{
    char buffer[kFormattedCommandMax + 1];
    const size_t length = std::min(text.size(), kFormattedCommandMax);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return SendCommand(buffer);
}

int CVessaDlg::SendWithWake(const char* command)
{
    {
        CommandEchoOff quiet(m_Commands);
        SendCommand(kAttentionSequence);
    }
    PumpingDelay(200);
    const int result = SendCommand(command);
    PumpingDelay(300);
    {
        CommandEchoOff quiet(m_Commands);
        SendCommand(kResumeSequence);
    }
    return result;
}

void CVessaDlg::OnSendCommand()
{
    SetProgressRange(100);
    const std::string text = ControlText(Id::CommandChoice);
    int result = 0;
    for (const char* command : CommandsForText(text))
        result = SendWithWake(command);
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
    m_Commands.SetRereadPending(true);
    Button(Id::Reread)->setEnabled(false);
}
