/*
 * Keeps the one main window connected to a pseudo-terminal standing in for the instrument on COM1
 * and feeds it ping texts. ConnectedInstrument opens the pair once, connects with fixed port
 * settings and drains the connect's commands; SendPings writes each text plus filler through the
 * master side and waits until the intake's last ping has advanced by the given count.
 */
#include "at_sea/LiveInstrument.h"

#include <QPushButton>
#include <QTest>

#include <unistd.h>

#include <chrono>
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
    // Shared by every test in the binary; a negative master means the pair is not yet open.
    static PtyPair device;
    CVessaDlg& dlg = StartedMainWindow();
    if (dlg.Connection().Connected() == 1)
        return device;
    if (device.master < 0) {
        EXPECT_TRUE(OpenPtyAsPort(1, device));
    }
    dlg.SetControlText(Id::DevicePort, "COM1");
    dlg.SetControlText(Id::DeviceSpeed, "115200 (default)");
    dlg.SetControlText(Id::GpsPort, "None");
    dlg.OnConnect();
    EXPECT_EQ(dlg.Connection().Connected(), 1);
    // Drains what the window wrote while connecting, so later reads see only newer commands.
    ReadAvailable(device.master);  // the connect's commands
    return device;
}

void DisconnectInstrument()
{
    CVessaDlg& dlg = StartedMainWindow();
    if (dlg.Connection().Connected() != 1)
        return;
    QTest::mouseClick(dlg.Button(Id::Connect), Qt::LeftButton);
    EXPECT_EQ(dlg.Connection().Connected(), 0);
}

std::string EchoPingAt(double altitude)
{
    char text[32];
    // Two decimals, so 8.23 is sent as "#Altitude 8.23".
    std::snprintf(text, sizeof text, "%.2f", altitude);
    return std::string("#DeviceID 12\r\n#Range,m 20\r\n#Offset,m 0.5\r\n#OutputMode 5\r\n") +
           "#NSamples 3\r\n#Altitude " + text +
           "\r\n#Temperature 9.5\r\n##DataStart\r\n10\r\n20\r\n30\r\n##DataEnd\r\n";
}

std::string RampPing(int number, const std::string& stamp)
{
    std::string text = stamp.empty() ? "" : "#TimeLocal  " + stamp + "\r\n";
    text += "#DeviceID 12\r\n#Ping " + std::to_string(number) +
            "\r\n#Range,m 20\r\n#OutputMode 5\r\n#NSamples 100\r\n#Resolution 200\r\n"
            "#Altitude 12.0\r\n##DataStart\r\n";
    for (int k = 0; k < 100; ++k)
        text += std::to_string(10 * k) + "\r\n";
    return text + "##DataEnd\r\n";
}

void SendPings(const std::string& text, int count)
{
    CVessaDlg& dlg = StartedMainWindow();
    // Taken before writing; `count` must match the complete pings in `text`, or the final wait
    // fails.
    const int target = dlg.Intake().LastPing() + count;
    // The pseudo-terminal takes a few kilobytes at a time: write what fits,
    // let the window read, and go on.
    const std::string bytes = text + kFiller;
    const int master = ConnectedInstrument().master;
    size_t done = 0;
    ASSERT_TRUE(WaitUntil([&] {
        // A full terminal makes write return 0 or less; returning false lets WaitUntil poll again
        // while the window reads, resuming at `done`.
        while (done < bytes.size()) {
            const ssize_t n = ::write(master, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }, std::chrono::seconds(30))) << done << " of " << bytes.size();
    ASSERT_TRUE(WaitUntil([&] { return dlg.Intake().LastPing() >= target; })) << dlg.Intake().LastPing();
}
