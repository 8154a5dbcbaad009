// The serial channel on real pseudo-terminals, owned by a recording owner: port numbers to devices, open failures and their messages, the line
// settings, bytes both ways, exclusive use, the overflow report, an unplugged
// line and the close.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/DataArrivedEvent.h"
#include "serial/CCommPort.h"
#include "serial/ChannelOwner.h"
#include "serial/DevicePath.h"
#include "serial/SerialDevice.h"
#include "serial/SerialMessages.h"
#include "support/TestHooks.h"
#include "support/Pty.h"

namespace {

using Clock = std::chrono::steady_clock;

// Stands where the window stands for a channel: receives its notifications
// and records its message boxes and console lines.
class RecordingOwner : public QObject, public ChannelOwner {
public:
    QObject* ChannelEventTarget() override { return this; }
    void ChannelMessage(const std::string& /*title*/, const std::string& text) override
    {
        messages.push_back(text);
    }
    void ChannelConsoleLine(const std::string& text) override { console += text; }

    std::vector<std::string> messages;
    std::string console;
};

// Counts the data-arrived notifications that reach the main window.
// Counts the data-arrived notifications of one port; the window also gets
// those of other channels (and re-posts of its own).
class ArrivalCounter : public QObject {
public:
    ArrivalCounter(QObject* target, int portId) : m_Target(target), m_PortId(portId)
    {
        target->installEventFilter(this);
    }
    ~ArrivalCounter() override { m_Target->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == kDataArrivedEventType &&
            static_cast<DataArrivedEvent*>(e)->PortId() == m_PortId)
            ++count;
        return false;
    }

private:
    QObject* m_Target;
    int m_PortId;
};

bool WriteToMaster(int master, const std::string& bytes)
{
    size_t done = 0;
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (done < bytes.size() && Clock::now() < end) {
        const ssize_t n = ::write(master, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += static_cast<size_t>(n);
        else
            QCoreApplication::processEvents();
    }
    return done == bytes.size();
}

std::string TakeAll(CCommPort& channel)
{
    std::string out;
    unsigned char byte = 0;
    while (channel.TakeByte(byte))
        out.push_back(static_cast<char>(byte));
    return out;
}

// Runs `body` in a child process and returns its exit status (the child
// touches only plain system calls).
int InChild(int (*body)(const std::string&), const std::string& arg)
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body(arg));
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DevicePath, DefaultTableOfPortNumbers)
{
    struct Case {
        int port;
        const char* path;
    } cases[] = {
        {1, "/dev/ttyUSB0"},  {8, "/dev/ttyUSB7"}, {9, "/dev/ttyACM0"}, {16, "/dev/ttyACM7"},
        {17, "/dev/ttyS0"},   {32, "/dev/ttyS15"}, {0, ""},             {33, ""},
        {-1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultDevicePathForPort(c.port), c.path) << "COM" << c.port;
}

TEST(DevicePath, TheSettingsFileMapsAPortFirst)
{
    MapPort(3, "/dev/serial/by-id/usb-Pelagrix-if00");
    EXPECT_EQ(CCommPort::DevicePathForPort(3), "/dev/serial/by-id/usb-Pelagrix-if00");
    EXPECT_EQ(CCommPort::DevicePathForPort(4), "/dev/ttyUSB3");
}

TEST(SerialDevice, SpeedsOfTheSpeedListHaveTerminalSettings)
{
    for (int baud : {4800, 9600, 19200, 38400, 57600, 115200, 230400})
        EXPECT_TRUE(SpeedForBaud(baud).has_value()) << baud;
    EXPECT_EQ(SpeedForBaud(230400), B230400);
    EXPECT_FALSE(SpeedForBaud(12345).has_value());
    EXPECT_FALSE(SpeedForBaud(0).has_value());
}

TEST(SerialDevice, OpenFailuresNameTheirCause)
{
    const std::string path = "/dev/ttyUSB0";
    const std::string denied = OpenFailureConsoleLine(path, EACCES);
    EXPECT_NE(denied.find("Permission denied"), std::string::npos);
    EXPECT_NE(denied.find("dialout"), std::string::npos);
    EXPECT_NE(denied.find(path), std::string::npos);
    EXPECT_NE(OpenFailureConsoleLine(path, EBUSY).find("in use"), std::string::npos);
    EXPECT_NE(OpenFailureConsoleLine(path, ENOENT).find("does not exist"), std::string::npos);
    for (int error : {EACCES, EBUSY, ENOENT, ENOTTY, EIO}) {
        const std::string line = OpenFailureConsoleLine(path, error);
        EXPECT_EQ(line.substr(0, 3), ">> ") << error;
        EXPECT_EQ(line.substr(line.size() - 2), "\r\n") << error;
    }
}

TEST(SerialDevice, AUserOutsideTheDeviceGroupIsDeniedWithEacces)
{
    PtyPair pty;
    ASSERT_TRUE(OpenPty(pty, false));
    ::chmod(pty.slavePath.c_str(), 0600);
    // In a child without root rights (or as this user when not root).
    const int status = InChild(
        [](const std::string& path) {
            if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 ||
                                   setuid(65534) != 0))
                return 2;
            int error = 0;
            const int fd = OpenSerialDevice(path, error);
            return fd < 0 && error == EACCES ? 0 : 1;
        },
        pty.slavePath);
    ClosePty(pty);
    EXPECT_EQ(status, 0);
}

TEST(SerialDevice, ARegularFileIsNoSerialPort)
{
    const std::string path = std::string(getenv("HOME")) + "/not-a-port";
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    int error = 0;
    EXPECT_LT(OpenSerialDevice(path, error), 0);
    EXPECT_EQ(error, ENOTTY);
}

class SerialPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner = std::make_unique<RecordingOwner>();
    }
    std::unique_ptr<RecordingOwner> owner;
};

TEST_F(SerialPortTest, CloseOfANeverOpenedChannelReturnsAtOnce)
{
    auto channel = std::make_unique<CCommPort>();
    const auto start = Clock::now();
    channel->Close();
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_EQ(channel->WriteByte('x'), 0);
}

TEST_F(SerialPortTest, ANumberWithoutDeviceFailsWithTheOpenMessage)
{
    auto channel = std::make_unique<CCommPort>();
    EXPECT_EQ(channel->Open(owner.get(), 77, 9600), 0);
    ASSERT_EQ(owner->messages.size(), 1u);
    EXPECT_EQ(owner->messages[0], "COM77 cannot be opened.\n\nNo serial device is known for COM77.");
    EXPECT_NE(owner->console.find(NoDeviceConsoleLine(77)), std::string::npos);
    EXPECT_FALSE(channel->IsRunning());
}

// Bytes the line held from before the connect are no data of the new
// session: the open discards the driver's queue, so only what is sent after
// it reaches the ring.
TEST_F(SerialPortTest, BytesWaitingBeforeTheOpenAreDiscarded)
{
    PtyPair pty;
    ASSERT_TRUE(OpenPty(pty, true));  // the slave held open keeps the bytes queued
    ASSERT_TRUE(WriteToMaster(pty.master, "#TimeLocal  20261215 08:22:54.00\r\n"));
    int waiting = 0;
    ASSERT_TRUE(WaitUntil([&] { return ::ioctl(pty.slave, FIONREAD, &waiting) == 0 && waiting > 0; }));
    MapPort(43, pty.slavePath);
    auto channel = std::make_unique<CCommPort>();
    ASSERT_EQ(channel->Open(owner.get(), 43, 115200), 1);
    ASSERT_TRUE(WriteToMaster(pty.master, "new\r\n"));
    ASSERT_TRUE(WaitUntil([&] { return channel->QueueUsed() >= 5; }));
    char ring[64] = {};
    const int32_t n = channel->CopyQueued(ring, sizeof ring);
    EXPECT_EQ(std::string(ring, static_cast<size_t>(n)), "new\r\n");
    channel->Close();
    ClosePty(pty);
}

// One running channel through its whole life: failed open, open on a pty,
// line settings, bytes both ways, exclusive use, overflow, close.
TEST_F(SerialPortTest, LifeOfAChannel)
{
    auto channel = std::make_unique<CCommPort>();
    const std::string missing = "/nonexistent/ttyPelagrix";
    MapPort(40, missing);
    EXPECT_EQ(channel->Open(owner.get(), 40, 9600), 0);
    ASSERT_EQ(owner->messages.size(), 1u);
    // The box says what the console says, the path on one line.
    EXPECT_EQ(owner->messages[0], "COM40 cannot be opened.\n\n" + missing +
                                      " does not exist: is the device plugged in?");
    EXPECT_NE(owner->console.find(OpenFailureConsoleLine(missing, ENOENT)), std::string::npos);
    EXPECT_EQ(channel->WriteByte('x'), 0);
    EXPECT_FALSE(channel->IsRunning());
    EXPECT_FALSE(channel->IsOpen());

    PtyPair pty;
    ASSERT_TRUE(OpenPty(pty, false));
    MapPort(41, pty.slavePath);
    owner->messages.clear();
    ASSERT_EQ(channel->Open(owner.get(), 41, 230400), 1);
    EXPECT_TRUE(channel->IsRunning());
    EXPECT_EQ(channel->PortName(), pty.slavePath);
    EXPECT_EQ(channel->PortId(), 41);
    EXPECT_TRUE(owner->messages.empty());

    // Raw 8N1 at the asked speed, no flow control.
    termios tio{};
    ASSERT_EQ(tcgetattr(channel->Descriptor(), &tio), 0);
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | INPCK | ICRNL | ISTRIP), 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(cfgetispeed(&tio), static_cast<speed_t>(B230400));

    // Received bytes reach the ring and notify the window. This channel's
    // ring is read here, not by the window, so the test acknowledges: until
    // then further bytes bring no further notification.
    {
        ArrivalCounter arrivals(owner.get(), 41);
        ASSERT_TRUE(WriteToMaster(pty.master, std::string("ab\0\xff\r\n", 6)));
        ASSERT_TRUE(WaitUntil([&] { return channel->QueueUsed() == 6 && arrivals.count > 0; }));
        ASSERT_TRUE(WriteToMaster(pty.master, "cd"));
        ASSERT_TRUE(WaitUntil([&] { return channel->QueueUsed() == 8; }));
        WaitUntil([&] { return arrivals.count > 1; }, std::chrono::milliseconds(200));
        EXPECT_EQ(arrivals.count, 1);
        channel->AcknowledgeDataArrived();
        EXPECT_EQ(TakeAll(*channel), std::string("ab\0\xff\r\ncd", 8));
        ASSERT_TRUE(WriteToMaster(pty.master, "e"));
        ASSERT_TRUE(WaitUntil([&] { return arrivals.count == 2; }));
        channel->AcknowledgeDataArrived();
        EXPECT_EQ(TakeAll(*channel), "e");
    }

    // Single bytes go out.
    EXPECT_EQ(channel->WriteByte('Z'), 1);
    EXPECT_EQ(channel->WriteByte(0x00), 1);
    EXPECT_EQ(ReadAtLeast(pty.master, 2), std::string("Z\0", 2));

    // Exclusive use: neither a second channel nor another program gets it.
    {
        auto second = std::make_unique<CCommPort>();
        owner->messages.clear();
        EXPECT_EQ(second->Open(owner.get(), 41, 9600), 0);
        EXPECT_EQ(owner->messages.size(), 1u);
        EXPECT_NE(owner->console.find(OpenFailureConsoleLine(pty.slavePath, EBUSY)),
                  std::string::npos);
        const int status = InChild(
            [](const std::string& path) {
                int error = 0;
                const int fd = OpenSerialDevice(path, error);
                return fd < 0 && error == EBUSY ? 0 : 1;
            },
            pty.slavePath);
        EXPECT_EQ(status, 0) << "another process opened the port";
    }

    // Without a reader the ring takes exactly 999,999 bytes; the next chunks
    // are dropped and the overflow is shown once, on the UI thread.
    {
        owner->messages.clear();
        ArrivalCounter arrivals(owner.get(), 41);
        ASSERT_TRUE(WriteToMaster(pty.master, std::string(999999, 'q')));
        ASSERT_TRUE(WaitUntil([&] { return channel->QueueUsed() == 999999; }));
        EXPECT_TRUE(owner->messages.empty());
        for (int extra = 0; extra < 3; ++extra) {
            channel->AcknowledgeDataArrived();
            const int before = arrivals.count;
            ASSERT_TRUE(WriteToMaster(pty.master, "x"));
            ASSERT_TRUE(WaitUntil([&] { return arrivals.count > before; }));
        }
        ASSERT_TRUE(WaitUntil([&] { return !owner->messages.empty(); }));
        EXPECT_EQ(owner->messages, std::vector<std::string>{kOverflowMessage});
        EXPECT_EQ(channel->QueueUsed(), 999999);
    }

    // Close ends as soon as the watch thread has ended and leaves the ring
    // empty and the port released.
    const auto start = Clock::now();
    channel->Close();
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1000));
    EXPECT_FALSE(channel->IsRunning());
    EXPECT_EQ(channel->QueueUsed(), 0);
    EXPECT_FALSE(channel->IsOpen());
    EXPECT_EQ(channel->WriteByte('x'), 0);
    int error = 0;
    const int fd = OpenSerialDevice(pty.slavePath, error);
    EXPECT_GE(fd, 0) << "the port is still held";
    if (fd >= 0)
        ::close(fd);
    ClosePty(pty);
}

// The adapter is pulled while data streams: one console line with the device
// path, no crash, no busy thread; Disconnect and Connect then work again.
TEST_F(SerialPortTest, UnplugWhileStreamingThenReconnect)
{
    auto channel = std::make_unique<CCommPort>();
    PtyPair pty;
    ASSERT_TRUE(OpenPty(pty, false));
    MapPort(42, pty.slavePath);
    ASSERT_EQ(channel->Open(owner.get(), 42, 115200), 1);

    const std::string lost = PortLostConsoleLine(pty.slavePath);
    ASSERT_TRUE(WriteToMaster(pty.master, std::string(50000, 'u')));
    ASSERT_TRUE(WaitUntil([&] { return channel->QueueUsed() > 0; }));
    ::close(pty.master);
    pty.master = -1;
    ASSERT_TRUE(WaitUntil([&] { return CountOf(owner->console, lost) == 1; }));
    // Further events would repeat the line; give them the chance to.
    ArrivalCounter arrivals(owner.get(), 42);
    WaitUntil([&] { return arrivals.count > 0; }, std::chrono::milliseconds(300));
    EXPECT_EQ(CountOf(owner->console, lost), 1u);
    EXPECT_EQ(arrivals.count, 0) << "the lost line is still being polled";
    EXPECT_EQ(channel->WriteByte('x'), 1);  // ignored, no crash

    channel->Close();  // Disconnect
    EXPECT_FALSE(channel->IsRunning());

    // The adapter comes back (as a new device behind the same port number).
    PtyPair again;
    ASSERT_TRUE(OpenPty(again, false));
    MapPort(42, again.slavePath);
    ASSERT_EQ(channel->Open(owner.get(), 42, 115200), 1);  // Connect
    ASSERT_TRUE(WriteToMaster(again.master, "back\r\n"));
    ASSERT_TRUE(WaitUntil([&] { return channel->QueueUsed() == 6; }));
    EXPECT_EQ(TakeAll(*channel), "back\r\n");
    channel->Close();
    ClosePty(again);
    ClosePty(pty);
}

}  // namespace

// A mapped path holding a line feed or an escape sequence is printed
// escaped: the console line and the message box stay one line each and
// change no terminal state.
TEST_F(SerialPortTest, AStrangePathIsPrintedEscaped)
{
    auto channel = std::make_unique<CCommPort>();
    MapPort(42, "/nonexistent/a\nb\x1b[2J");
    EXPECT_EQ(channel->Open(owner.get(), 42, 9600), 0);
    const std::string shown = "/nonexistent/a\\nb\\x1b[2J";
    EXPECT_NE(owner->console.find(">> " + shown + " does not exist"), std::string::npos)
        << owner->console;
    EXPECT_EQ(owner->console.find('\x1b'), std::string::npos);
    ASSERT_EQ(owner->messages.size(), 1u);
    EXPECT_EQ(owner->messages[0],
              "COM42 cannot be opened.\n\n" + shown + " does not exist: is the device plugged in?");
}
