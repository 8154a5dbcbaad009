#include "at_sea/LiveInstrument.h"

#include <QPushButton>
#include <QTest>

#include <unistd.h>

#include <cstdio>

#include <gtest/gtest.h>

#include "support/MainWindowFixture.h"
#include "ui/ControlTable.h"

namespace {

// Empty lines push what came before through the line assembly, which waits
// while fewer than 60 bytes are left.
const std::string kFiller(72, '\n');

}  // namespace

PtyPair& ConnectedInstrument()
{
    static PtyPair device;
    CVessaDlg& dlg = StartedMainWindow();
    if (dlg.m_Connected == 1)
        return device;
    if (device.master < 0) {
        EXPECT_TRUE(OpenPtyAsPort(1, device));
    }
    dlg.SetControlText(Id::DevicePort, "COM1");
    dlg.SetControlText(Id::DeviceSpeed, "115200 (default)");
    dlg.SetControlText(Id::GpsPort, "None");
    dlg.OnConnect();
    EXPECT_EQ(dlg.m_Connected, 1);
    ReadAvailable(device.master);  // the connect's commands
    return device;
}

void DisconnectInstrument()
{
    CVessaDlg& dlg = StartedMainWindow();
    if (dlg.m_Connected != 1)
        return;
    QTest::mouseClick(dlg.Button(Id::Connect), Qt::LeftButton);
    EXPECT_EQ(dlg.m_Connected, 0);
}

std::string EchoPingAt(double altitude)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", altitude);
    return std::string("#DeviceID 12\r\n#Range,m 20\r\n#Offset,m 0.5\r\n#OutputMode 5\r\n") +
           "#NSamples 3\r\n#Altitude " + text +
           "\r\n#Temperature 9.5\r\n##DataStart\r\n10\r\n20\r\n30\r\n##DataEnd\r\n";
}

void SendPings(const std::string& text, int count)
{
    CVessaDlg& dlg = StartedMainWindow();
    const int target = dlg.last_ping + count;
    WriteAll(ConnectedInstrument().master, text + kFiller);
    ASSERT_TRUE(WaitUntil([&] { return dlg.last_ping >= target; })) << dlg.last_ping;
}
