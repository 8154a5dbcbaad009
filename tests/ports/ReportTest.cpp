// Texts about ports (tooltips, console lines, the printed table), the
// plugged-in rule and the low-disk warning.

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "logging/DiskSpace.h"
#include "ports/PortReport.h"
#include "support/TextLines.h"

namespace {

// Absent ports are forced to be inaccessible, with group 0 and an empty group name. Present ones
// get "dialout" for 20, "root" for 0 and "tty" for any other group.
PortEntry Port(int number, const std::string& path, bool present, bool accessible,
               unsigned group = 20, const std::string& name = "")
{
    PortEntry port;
    port.number = number;
    port.path = path;
    port.present = present;
    port.accessible = present && accessible;
    port.ownerGroup = present ? group : 0;
    port.groupName = present ? (group == 20 ? "dialout" : group == 0 ? "root" : "tty") : "";
    port.name = name;
    return port;
}

// An absent port additionally flagged as a path that exists but is no serial device.
PortEntry NotDevice(int number, const std::string& path)
{
    PortEntry port = Port(number, path, false, false);
    port.notDevice = true;
    return port;
}

// A fixed uid 1000 with exactly the given groups, so the hint depends only on group membership.
UserIdentity UserIn(std::vector<unsigned> groups)
{
    UserIdentity user;
    user.uid = 1000;
    user.groups = std::move(groups);
    return user;
}

}  // namespace

// Each case checks the tooltip and the console line for a chosen port. A present, accessible port
// produces an empty line. An empty path reads "no device". Control characters in a path are
// escaped, so a newline prints as \n and ESC as \x1b.
TEST(PortTexts, TooltipsAndChosenPortLines)
{
    struct Case {
        PortEntry port;
        const char* tooltip;
        const char* line;
    };
    const Case cases[] = {
        {Port(1, "/dev/ttyUSB0", true, true, 20, "FTDI FT232R [0403:6001]"),
         "/dev/ttyUSB0 - FTDI FT232R [0403:6001]", ""},
        {Port(1, "/dev/ttyUSB0", false, false), "/dev/ttyUSB0 (not present)",
         ">> COM1 is /dev/ttyUSB0: not present\r\n"},
        {Port(17, "/dev/ttyS0", true, false),
         "/dev/ttyS0 (no read/write access, group dialout)",
         ">> COM17 is /dev/ttyS0: no read/write access, group dialout\r\n"},
        {Port(5, "", false, false), "no device", ">> COM5 is no device: not present\r\n"},
        {NotDevice(6, "/home/op/logs"), "/home/op/logs (not a serial device)",
         ">> COM6 is /home/op/logs: not a serial device\r\n"},
        {Port(7, "/dev/x\n\x1b[2J", false, false), "/dev/x\\n\\x1b[2J (not present)",
         ">> COM7 is /dev/x\\n\\x1b[2J: not present\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PortTooltip(c.port), c.tooltip);
        EXPECT_EQ(SelectedPortLine(c.port), c.line);
    }
    // The device name follows a comma when known. A denied port gets the access clause in
    // parentheses instead.
    EXPECT_EQ(PluggedInLine(Port(1, "/dev/ttyUSB0", true, true, 20, "FTDI FT232R")),
              ">> Serial device plugged in: COM1 = /dev/ttyUSB0, FTDI FT232R\r\n");
    EXPECT_EQ(PluggedInLine(Port(2, "/dev/ttyUSB1", true, false)),
              ">> Serial device plugged in: COM2 = /dev/ttyUSB1 (no read/write access, group "
              "dialout)\r\n");
    EXPECT_EQ(PortBackLine(Port(1, "/dev/ttyUSB0", true, true)),
              ">> Serial port /dev/ttyUSB0 (COM1) is back. Disconnect and connect again to use "
              "it.\r\n");
}

TEST(PortTexts, GroupHintOnlyWhenJoiningAGroupWouldHelp)
{
    const std::string dialoutHint =
        ">> The serial devices belong to group dialout, which this user is not in. To open "
        "them: sudo usermod -aG dialout $USER, then log in again.\r\n";
    struct Case {
        const char* what;
        std::vector<PortEntry> ports;
        std::vector<unsigned> groups;
        std::string hint;
    };
    // In the second case, two denied dialout devices outweigh one tty device (group 5), so the
    // hint names dialout. No hint appears when any present port is usable, nothing is present, the
    // user is already in the group, or the group is root's.
    const Case cases[] = {
        {"all denied, not a member",
         {Port(1, "/dev/ttyUSB0", true, false), Port(17, "/dev/ttyS0", true, false),
          Port(2, "/dev/ttyUSB1", false, false)},
         {1000},
         dialoutHint},
        {"the group of most denied devices",
         {Port(17, "/dev/ttyS0", true, false, 5), Port(1, "/dev/ttyUSB0", true, false),
          Port(2, "/dev/ttyUSB1", true, false)},
         {1000},
         dialoutHint},
        {"one device may be opened",
         {Port(1, "/dev/ttyUSB0", true, false), Port(17, "/dev/ttyS0", true, true)},
         {1000},
         ""},
        {"nothing present", {Port(1, "/dev/ttyUSB0", false, false)}, {1000}, ""},
        {"already a member", {Port(1, "/dev/ttyUSB0", true, false)}, {1000, 20}, ""},
        {"owned by root's group", {Port(17, "/dev/ttyS0", true, false, 0)}, {1000}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GroupHintLine(c.ports, UserIn(c.groups)), c.hint) << c.what;
}

TEST(PortTexts, PluggedInMeansTheSamePathAppeared)
{
    // NewlyPresentPorts compares the lists entry by entry. A number counts only if its path is
    // unchanged and it went from absent to present.
    const std::vector<PortEntry> before = {
        Port(1, "/dev/ttyUSB0", false, false), Port(2, "/dev/ttyUSB1", false, false),
        Port(3, "/dev/ttyUSB2", true, true), Port(4, "/dev/ttyUSB3", false, false)};
    // Only COM1 qualifies. COM2 changed path, COM3 was already present, and COM4 is still absent.
    const std::vector<PortEntry> after = {
        Port(1, "/dev/ttyUSB0", true, true),     // plugged in
        Port(2, "/dev/pts/7", true, true),       // mapped elsewhere: not a plug
        Port(3, "/dev/ttyUSB2", true, true),     // was there already
        Port(4, "/dev/ttyUSB3", false, false)};  // still missing
    EXPECT_EQ(NewlyPresentPorts(before, after), std::vector<int>{1});
    // Swapping the arguments turns every change into a disappearance, which reports nothing.
    EXPECT_TRUE(NewlyPresentPorts(after, before).empty()) << "removal is not a plug";
}

TEST(PortTexts, TableHasAHeaderAndOneRowPerPort)
{
    std::vector<PortEntry> ports;
    for (int n = 1; n <= 32; ++n)
        ports.push_back(Port(n, "/dev/x" + std::to_string(n), n == 3, n == 3));
    ports[2].path = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A12345-if00-port0";
    ports[2].name = "FTDI FT232R USB UART A12345";
    // ports[4] is COM5. It stays inaccessible because Port computed that flag before present was
    // set. Its group name is filled in by hand because absent ports get an empty one.
    ports[4].present = true;  // present, no access
    ports[4].groupName = "dialout";
    ports[6] = NotDevice(7, "/dev/x7");
    ports[7].path = "/dev/\x1b[2Jx\n8";
    const std::vector<std::string> lines = SplitLines(FormatPortTable(ports));
    // Thirty-two ports plus one header line.
    ASSERT_EQ(lines.size(), 33u);
    EXPECT_EQ(lines[0].substr(0, 12), "PORT   PATH ");
    // The present, readable COM3 row shows its full by-id path, "yes", "rw" and its name.
    EXPECT_EQ(lines[3],
              "COM3   " + ports[2].path + "  yes      rw      FTDI FT232R USB UART A12345\n");
    EXPECT_NE(lines[5].find(" yes      denied"), std::string::npos) << lines[5];
    EXPECT_NE(lines[32].find("COM32  /dev/x32 "), std::string::npos) << lines[32];
    EXPECT_NE(lines[32].find(" no       -"), std::string::npos) << lines[32];
    EXPECT_NE(lines[7].find("/dev/x7 ") , std::string::npos) << lines[7];
    EXPECT_NE(lines[7].find(" no       -       not a serial device\n"), std::string::npos) << lines[7];
    // The escape sequence and newline in COM8's path appear escaped, so the row stays on one line.
    EXPECT_NE(lines[8].find("COM8   /dev/\\x1b[2Jx\\n8 "), std::string::npos) << lines[8];
    // The columns line up: every row's path starts where the header's does.
    for (const std::string& line : lines)
        EXPECT_EQ(line.find('/') == std::string::npos ? 7 : line.find('/'), 7u) << line;
}

TEST(LowDisk, WarnsBelowTheThresholdOnly)
{
    struct Case {
        uint64_t free, threshold;
        const char* line;
    };
    // The MB figure is whole millions of bytes, truncated: 199,999,999 gives 199. Free space equal
    // to the threshold gives no warning. Zero bytes below a threshold of 1 still warns with 0 MB.
    const Case cases[] = {
        {150'000'000, 200'000'000,
         ">> Low disk space: 150 MB free for the data folder /d/ (logging goes on).\r\n"},
        {199'999'999, 200'000'000,
         ">> Low disk space: 199 MB free for the data folder /d/ (logging goes on).\r\n"},
        {200'000'000, 200'000'000, ""},
        {0, 1, ">> Low disk space: 0 MB free for the data folder /d/ (logging goes on).\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LowDiskLine("/d/", c.free, c.threshold), c.line) << c.free;

    // FreeBytesFor is checked on the real file system: true with a positive count for an existing
    // folder, false for a missing one.
    QTemporaryDir dir;
    uint64_t freeBytes = 0;
    EXPECT_TRUE(FreeBytesFor(dir.path().toStdString(), freeBytes));
    EXPECT_GT(freeBytes, 0u);
    EXPECT_FALSE(FreeBytesFor("/nonexistent/pelagrix-folder", freeBytes));
}
