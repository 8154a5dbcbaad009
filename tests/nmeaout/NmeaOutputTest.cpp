// The NMEA output on the started main window: sentences for a sequence of
// pings from an instrument on a pseudo-terminal, received over UDP and TCP
// on 127.0.0.1; playback sends nothing unless asked to; talker id; GPS
// forwarding; a client that never reads is dropped while the intake keeps
// every ping; a TCP port in use; the settings and the dialog.

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QSpinBox>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "nmeaout/NmeaOutSettingsStore.h"
#include "nmeaout/NmeaOutput.h"
#include "nmeaout/NmeaOutputDialog.h"
#include "support/MainWindowFixture.h"
#include "support/WhenShown.h"
#include "support/Pty.h"
#include "ui/ControlTable.h"
#include "platform/UserSettings.h"

using namespace std::chrono_literals;

namespace {

// ---- Checking sentences, independently of the program's own code ----------

unsigned XorOf(const std::string& text)
{
    unsigned x = 0;
    for (char c : text)
        x ^= static_cast<unsigned char>(c);
    return x;
}

std::string WithChecksum(const std::string& body)
{
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", XorOf(body));
    return "$" + body + tail;
}

// "$...*hh\r\n" whose hh is the XOR of the characters between "$" and "*".
bool ChecksumValid(const std::string& s)
{
    const size_t star = s.find('*');
    if (s.size() < 6 || s[0] != '$' || star == std::string::npos || star + 5 != s.size() ||
        s.compare(star + 3, 2, "\r\n") != 0)
        return false;
    unsigned given = 0;
    if (std::sscanf(s.c_str() + star + 1, "%2X", &given) != 1)
        return false;
    char hex[3] = {s[star + 1], s[star + 2], 0};
    char upper[3];
    std::snprintf(upper, sizeof upper, "%02X", given);
    return std::strcmp(hex, upper) == 0 && given == XorOf(s.substr(1, star - 1));
}

// ---- The instrument and the receivers -----------------------------------------

// A ping of the echosounder stream with the telemetry the sentences carry.
std::string EchoPing(const char* altitude, const char* temperature, const char* pitch,
                     const char* roll)
{
    return std::string("#DeviceID 12\r\n#Range,m 20\r\n#Offset,m 0.5\r\n#OutputMode 5\r\n") +
           "#NSamples 3\r\n#Altitude " + altitude + "\r\n#Temperature " + temperature +
           "\r\n#Pitch,deg " + pitch + "\r\n#Roll,deg " + roll +
           "\r\n##DataStart\r\n10\r\n20\r\n30\r\n##DataEnd\r\n";
}

// Empty lines push what came before through the line assembly, which waits
// while fewer than 60 bytes are left.
const std::string kFiller(72, '\n');

struct Instrument {
    PtyPair device, gps;
    int pingsSent = 0;  // echosounder pings written since the connect
    bool connected = false;
};

Instrument& TheLine()
{
    static Instrument line;
    return line;
}

Instrument& Connected()
{
    Instrument& line = TheLine();
    if (line.connected)
        return line;
    CVessaDlg& dlg = StartedMainWindow();
    EXPECT_TRUE(OpenPtyAsPort(1, line.device));
    EXPECT_TRUE(OpenPtyAsPort(2, line.gps));
    dlg.SetControlText(Id::DevicePort, "COM1");
    dlg.SetControlText(Id::DeviceSpeed, "115200 (default)");
    dlg.SetControlText(Id::GpsPort, "COM2");
    dlg.SetControlText(Id::GpsSpeed, "4800 (default)");
    dlg.OnConnect();
    EXPECT_EQ(dlg.Connection().Connected(), 1);
    EXPECT_EQ(dlg.Log().IsOpen(), 1);
    ReadAvailable(line.device.master);  // the connect's commands
    line.connected = dlg.Connection().Connected() == 1;
    return line;
}

// Writes `text` to the instrument line as fast as the pseudo-terminal takes
// it, while the program reads it.
void WriteToInstrumentLine(const std::string& text)
{
    size_t done = 0;
    const bool written = WaitUntil([&] {
        while (done < text.size()) {
            const ssize_t n = ::write(Connected().device.master, text.data() + done, text.size() - done);
            if (n <= 0)
                return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }, 20s);
    ASSERT_TRUE(written) << done << " of " << text.size();
}

// Writes `text` to the instrument line and waits until `pings` more pings
// were processed.
void Feed(const std::string& text, int pings = 1)
{
    CVessaDlg& dlg = StartedMainWindow();
    const int target = dlg.Intake().LastPing() + pings;
    WriteToInstrumentLine(text + kFiller);
    ASSERT_TRUE(WaitUntil([&] { return dlg.Intake().LastPing() >= target; })) << dlg.Intake().LastPing();
}

void FeedEchoPings(const std::string& pings, int count)
{
    Feed(pings, count);
    Connected().pingsSent += count;
}

// Hands one line to the processor the way playback does.
void PlayLine(CVessaDlg& dlg, const std::string& line)
{
    dlg.Intake().PutLine(line);
    dlg.ProcessLine();
}

void PlayText(CVessaDlg& dlg, const std::string& text)
{
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        PlayLine(dlg, line + "\n");
}

class UdpReceiver {
public:
    UdpReceiver() { EXPECT_TRUE(m_socket.bind(QHostAddress::LocalHost, 0)); }
    std::string Target() const { return "127.0.0.1:" + std::to_string(m_socket.localPort()); }

    // Waits until `n` datagrams have arrived and takes them.
    std::vector<std::string> Take(size_t n)
    {
        WaitUntil([&] { Read(); return m_datagrams.size() >= n; }, 5s);
        std::vector<std::string> taken(m_datagrams.begin(),
                                       m_datagrams.begin() + std::min(n, m_datagrams.size()));
        m_datagrams.erase(m_datagrams.begin(), m_datagrams.begin() + static_cast<long>(taken.size()));
        return taken;
    }
    // Whatever has arrived by now.
    std::vector<std::string> TakeAll()
    {
        Read();
        return std::exchange(m_datagrams, {});
    }

private:
    void Read()
    {
        while (m_socket.hasPendingDatagrams()) {
            QByteArray data(static_cast<qsizetype>(m_socket.pendingDatagramSize()), '\0');
            m_socket.readDatagram(data.data(), data.size());
            m_datagrams.emplace_back(data.constData(), static_cast<size_t>(data.size()));
        }
    }
    QUdpSocket m_socket;
    std::vector<std::string> m_datagrams;
};

// A port nobody listens on right now.
int FreeTcpPort()
{
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    return probe.serverPort();
}

NmeaOutSettings Udp(const std::string& target, bool duringPlayback = false)
{
    NmeaOutSettings s;
    s.udpTarget = target;
    s.duringPlayback = duringPlayback;
    return s;
}

// The sentences of a depth, built here from literal texts.
std::vector<std::string> Depth(const char* dbtBody, const char* dptBody)
{
    return {WithChecksum(dbtBody), WithChecksum(dptBody)};
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Sentences seen on a TCP stream so far, split at LF.
std::vector<std::string> Sentences(const std::string& stream)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t lf = stream.find('\n'); lf != std::string::npos; lf = stream.find('\n', start)) {
        out.push_back(stream.substr(start, lf + 1 - start));
        start = lf + 1;
    }
    return out;
}

}  // namespace

TEST(NmeaOutput, PlaybackSendsOnlyWhenEnabledForPlayback)
{
    CVessaDlg& dlg = StartedMainWindow();
    // Cases run in any order: a connection left by another case ends first,
    // and the next case that needs one connects again.
    if (dlg.Connection().Connected() == 1) {
        dlg.OnConnect();  // disconnect
        Instrument& line = TheLine();
        ClosePty(line.device);
        ClosePty(line.gps);
        line = Instrument{};
    }
    ASSERT_EQ(dlg.Connection().Connected(), 0);
    UdpReceiver receiver;
    dlg.ApplyNmeaOutSettings(Udp(receiver.Target()));
    PlayText(dlg, EchoPing("4.0", "0", "0", "0"));
    dlg.ApplyNmeaOutSettings(Udp(receiver.Target(), true));
    PlayText(dlg, EchoPing("3.0", "0", "0", "0"));
    // Only the second ping went out: the first datagram is its depth.
    const std::vector<std::string> got = receiver.Take(2);
    EXPECT_EQ(got, Depth("SDDBT,9.8,f,3.00,M,1.6,F", "SDDPT,3.00,0.50"));
    EXPECT_TRUE(receiver.TakeAll().empty());
}

TEST(NmeaOutput, UdpCarriesExactlyTheSentencesOfEachPingInEveryOutputMode)
{
    CVessaDlg& dlg = StartedMainWindow();
    Connected();
    UdpReceiver receiver;
    dlg.ApplyNmeaOutSettings(Udp(receiver.Target()));

    // The target may be a broadcast address: the socket allows it.
    int broadcast = 0;
    socklen_t size = sizeof broadcast;
    ASSERT_EQ(getsockopt(dlg.NmeaOut()->UdpDescriptor(), SOL_SOCKET, SO_BROADCAST, &broadcast, &size), 0);
    EXPECT_EQ(broadcast, 1);

    FeedEchoPings(EchoPing("12.3", "14.3", "1.5", "-2.0"), 1);
    FeedEchoPings(EchoPing("0", "14.3", "1.5", "-2.0"), 1);  // no bottom: nothing
    FeedEchoPings(EchoPing("3.0", "0", "0", "0"), 1);        // depth only
    // Simple altimeter: whatever waits behind its line stays within the
    // 100 bytes its backlog trim leaves alone, and empty lines are pings of
    // their own there, so the mode changes back at once.
    Feed("#OutputMode 1\r\n7.5\r\n#OutputMode 5\r\n");
    Feed(WithChecksum("YXMTW,9.5,C") + WithChecksum("SDDBT,16.4,f,5.00,M,2.7,F"));  // NMEA altimeter
    Feed("#OutputMode 5\r\n", 0);

    const std::vector<std::string> expected =
        Depth("SDDBT,40.4,f,12.30,M,6.7,F", "SDDPT,12.30,0.50") +
        std::vector<std::string>{WithChecksum("SDMTW,14.3,C"),
                                 WithChecksum("SDXDR,A,1.5,D,PTCH,A,-2.0,D,ROLL")} +
        Depth("SDDBT,9.8,f,3.00,M,1.6,F", "SDDPT,3.00,0.50") +
        Depth("SDDBT,24.6,f,7.50,M,4.1,F", "SDDPT,7.50,0.50") +
        Depth("SDDBT,16.4,f,5.00,M,2.7,F", "SDDPT,5.00,0.50") +
        std::vector<std::string>{WithChecksum("SDMTW,9.5,C")};
    const std::vector<std::string> got = receiver.Take(expected.size());
    EXPECT_EQ(got, expected);
    for (const std::string& s : got)
        EXPECT_TRUE(ChecksumValid(s)) << s;
    // A ping arriving after everything: nothing else was sent before it.
    FeedEchoPings(EchoPing("2.5", "0", "0", "0"), 1);
    const std::vector<std::string> last = receiver.Take(2);
    EXPECT_EQ(last, Depth("SDDBT,8.2,f,2.50,M,1.4,F", "SDDPT,2.50,0.50"));

    // Another talker id.
    NmeaOutSettings talker = Udp(receiver.Target());
    talker.talker = "II";
    dlg.ApplyNmeaOutSettings(talker);
    FeedEchoPings(EchoPing("2.5", "0", "0", "0"), 1);
    EXPECT_EQ(receiver.Take(2), Depth("IIDBT,8.2,f,2.50,M,1.4,F", "IIDPT,2.50,0.50"));
}

TEST(NmeaOutput, GpsSentencesAreForwardedOnlyWhenSwitchedOn)
{
    CVessaDlg& dlg = StartedMainWindow();
    Instrument& line = Connected();
    UdpReceiver receiver;
    NmeaOutSettings s = Udp(receiver.Target());
    dlg.ApplyNmeaOutSettings(s);

    const std::string off = "$GPGGA,120000,5400.000,N,01000.000,E,1,08,0.9,1.0,M,,,,*41\r\n";
    WriteAll(line.gps.master, off);
    ASSERT_TRUE(WaitUntil([&] { return dlg.ControlText(Id::GpsPanel).find("$GPGGA,120000") != std::string::npos; }));
    FeedEchoPings(EchoPing("2.5", "0", "0", "0"), 1);
    EXPECT_EQ(receiver.Take(2), Depth("SDDBT,8.2,f,2.50,M,1.4,F", "SDDPT,2.50,0.50"));

    s.forwardGps = true;
    dlg.ApplyNmeaOutSettings(s);
    const std::string on = "$GPRMC,120001,A,5400.000,N,01000.000,E,0.0,0.0,010624,,*1E\r\n";
    WriteAll(line.gps.master, on);
    EXPECT_EQ(receiver.Take(1), std::vector<std::string>{on});
    EXPECT_TRUE(receiver.TakeAll().empty());
}

TEST(NmeaOutput, TcpClientsReceiveFromTheirConnectOnAndAStalledOneIsDropped)
{
    CVessaDlg& dlg = StartedMainWindow();
    Connected();
    NmeaOutSettings s;
    s.tcpPort = FreeTcpPort();
    dlg.ApplyNmeaOutSettings(s);
    NmeaOutput& out = *dlg.NmeaOut();
    ASSERT_EQ(out.TcpListenPort(), s.tcpPort);

    QTcpSocket first;
    std::string firstStream;
    QObject::connect(&first, &QTcpSocket::readyRead, [&] { firstStream += first.readAll().toStdString(); });
    first.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(s.tcpPort));
    ASSERT_TRUE(WaitUntil([&] { return out.ClientCount() == 1; }));
    FeedEchoPings(EchoPing("12.3", "14.3", "1.5", "-2.0"), 1);
    const std::vector<std::string> pingA =
        Depth("SDDBT,40.4,f,12.30,M,6.7,F", "SDDPT,12.30,0.50") +
        std::vector<std::string>{WithChecksum("SDMTW,14.3,C"),
                                 WithChecksum("SDXDR,A,1.5,D,PTCH,A,-2.0,D,ROLL")};
    EXPECT_TRUE(WaitUntil([&] { return Sentences(firstStream).size() >= 4; }));

    // A second client connecting later gets the stream from then on.
    QTcpSocket second;
    std::string secondStream;
    QObject::connect(&second, &QTcpSocket::readyRead, [&] { secondStream += second.readAll().toStdString(); });
    second.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(s.tcpPort));
    ASSERT_TRUE(WaitUntil([&] { return out.ClientCount() == 2; }));
    FeedEchoPings(EchoPing("3.0", "0", "0", "0"), 1);
    const std::vector<std::string> pingB = Depth("SDDBT,9.8,f,3.00,M,1.6,F", "SDDPT,3.00,0.50");
    EXPECT_TRUE(WaitUntil([&] { return Sentences(secondStream).size() >= 2; }));
    EXPECT_TRUE(WaitUntil([&] { return Sentences(firstStream).size() >= 6; }));
    EXPECT_EQ(Sentences(firstStream), pingA + pingB);
    EXPECT_EQ(Sentences(secondStream), pingB);

    // Five more clients connect and never read, with small receive buffers.
    constexpr int kStalled = 5;
    int stalledSockets[kStalled];
    for (int& stalled : stalledSockets) {
        stalled = ::socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(stalled, 0);
        const int small = 1024;
        setsockopt(stalled, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(s.tcpPort));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(stalled, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    }
    ASSERT_TRUE(WaitUntil([&] { return out.ClientCount() == 2 + kStalled; }));

    // Far more than its buffers take: its queue stays bounded, the others
    // and the intake lose nothing. The stall timeout is held far off while
    // the burst runs, however slow a loaded machine makes it.
    out.SetStallTimeout(std::chrono::minutes(5));
    const size_t consoleBefore = dlg.ConsoleText().size();
    const int burst = 3000;
    const std::string ping = EchoPing("2.5", "0", "0", "0");
    for (int sent = 0; sent < burst; sent += 100) {
        std::string chunk;
        for (int k = 0; k < 100; ++k)
            chunk += ping;
        FeedEchoPings(chunk, 100);
    }
    EXPECT_TRUE(WaitUntil([&] { return Sentences(secondStream).size() >= 2u + 2u * burst; }))
        << Sentences(secondStream).size();
    EXPECT_EQ(Sentences(secondStream).size(), 2u + 2u * burst);
    EXPECT_LE(out.MostQueuedBytes(), NmeaOutput::kClientBufferBytes);
    EXPECT_GT(out.MostQueuedBytes(), NmeaOutput::kClientBufferBytes - 100)
        << "the stalled client's queue reached its bound";
    EXPECT_EQ(out.ClientCount(), 2 + kStalled) << "dropped only after the timeout";

    out.SetStallTimeout(300ms);
    EXPECT_TRUE(WaitUntil([&] { return out.ClientCount() == 2; }));
    FeedEchoPings(ping, 1);
    EXPECT_TRUE(WaitUntil([&] { return Sentences(firstStream).size() >= 6u + 2u * burst + 2u; }));
    const std::string console = dlg.ConsoleText().substr(consoleBefore);
    // One line for the stalled clients together.
    EXPECT_EQ(CountOf(console, "stopped reading; disconnected."), 1u) << console;
    EXPECT_NE(console.find(">> NMEA output: 5 TCP clients ("), std::string::npos) << console;
    EXPECT_NE(console.find(" and 4 more) stopped reading; disconnected."), std::string::npos) << console;
    EXPECT_EQ(first.state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(second.state(), QAbstractSocket::ConnectedState);
    // The server closed the stalled connections: each socket reads its end.
    for (int stalled : stalledSockets) {
        char drain[65536];
        ssize_t n = 0;
        do {
            n = ::recv(stalled, drain, sizeof drain, 0);
        } while (n > 0);
        EXPECT_EQ(n, 0);
        ::close(stalled);
    }
    out.SetStallTimeout(10s);

    // The data log holds every ping the instrument sent.
    std::ifstream log(dlg.Log().LogPath(), std::ios::binary);
    const std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_EQ(CountOf(logged, "##DataEnd"), static_cast<size_t>(Connected().pingsSent));
}

TEST(NmeaOutput, ATcpPortInUseGivesOneConsoleLine)
{
    CVessaDlg& dlg = StartedMainWindow();
    Connected();
    QTcpServer blocker;
    ASSERT_TRUE(blocker.listen(QHostAddress::Any, 0));
    NmeaOutSettings s;
    s.tcpPort = blocker.serverPort();
    const size_t before = dlg.ConsoleText().size();
    dlg.ApplyNmeaOutSettings(s);
    for (int i = 0; i < 3; ++i)
        FeedEchoPings(EchoPing("2.5", "0", "0", "0"), 1);
    const std::string console = dlg.ConsoleText().substr(before);
    EXPECT_EQ(CountOf(console, ">> NMEA output: TCP port " + std::to_string(s.tcpPort) +
                                   " cannot be opened ("),
              1u)
        << console;
    EXPECT_EQ(CountOf(console, ">> NMEA output:"), 1u) << console;
    EXPECT_EQ(dlg.NmeaOut()->TcpListenPort(), 0);
}

TEST(NmeaOutput, TheDialogFromTheContextMenuSetsStoresAndRestoresTheSettings)
{
    CVessaDlg& dlg = StartedMainWindow();
    dlg.ApplyNmeaOutSettings(NmeaOutSettings{});
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    const int udpPort = FreeTcpPort();
    const int tcpPort = FreeTcpPort();

    bool menuSeen = false;
    bool dialogSeen = false;
    // The menu and the dialog run their own loops; these steps act inside
    // them as soon as each is shown.
    const auto driveDialog = [&](QWidget* shown) {
        auto* dialog = static_cast<NmeaOutputDialog*>(shown);
        dialogSeen = true;
        auto* host = dialog->findChild<QLineEdit*>("udpHost");
        auto* port = dialog->findChild<QSpinBox*>("udpPort");
        auto* tcp = dialog->findChild<QSpinBox*>("tcpPort");
        auto* talker = dialog->findChild<QLineEdit*>("talker");
        auto* gps = dialog->findChild<QCheckBox*>("forwardGps");
        auto* playback = dialog->findChild<QCheckBox*>("duringPlayback");
        ASSERT_TRUE(host && port && tcp && talker && gps && playback);
        host->setFocus();
        QTest::keyClicks(host, "127.0.0.1");
        QTest::keyClick(host, Qt::Key_Tab);
        EXPECT_EQ(dialog->focusWidget(), port);
        QTest::keyClick(port, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(port, QString::number(udpPort));
        QTest::keyClick(port, Qt::Key_Tab);
        EXPECT_EQ(dialog->focusWidget(), tcp);
        QTest::keyClick(tcp, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(tcp, QString::number(tcpPort));
        QTest::keyClick(tcp, Qt::Key_Tab);
        EXPECT_EQ(dialog->focusWidget(), talker);
        QTest::keyClick(talker, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(talker, "i7");  // a digit is refused
        QTest::mouseClick(gps, Qt::LeftButton, {}, QPoint(5, gps->height() / 2));
        const char* dir = std::getenv("PELAGRIX_BUILD_DIR");
        dialog->grab().save(QString::fromLocal8Bit(dir ? dir : ".") + "/nmea-output-dialog.png");
        // One letter only: OK is refused with a note, the dialog stays.
        QTest::keyClick(talker, Qt::Key_Return);
        EXPECT_TRUE(dialog->isVisible());
        QTest::keyClicks(talker, "i");
        QTest::keyClick(talker, Qt::Key_Return);
    };
    ActWhenShown([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
                 [&](QWidget* menu) {
                     menuSeen = true;
                     ActWhenShown(
                         [] { return qobject_cast<NmeaOutputDialog*>(QApplication::activeModalWidget()); },
                         driveDialog);
                     QTest::keyClick(menu, Qt::Key_N);
                 });
    const size_t before = dlg.ConsoleText().size();
    QTest::mouseClick(&dlg, Qt::RightButton, {}, QPoint(4, 4));
    if (!menuSeen) {
        // The platform did not turn the click into a context menu request.
        QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(4, 4), dlg.mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(&dlg, &request);
    }
    ASSERT_TRUE(menuSeen);
    ASSERT_TRUE(dialogSeen);

    NmeaOutSettings expected;
    expected.udpTarget = "127.0.0.1:" + std::to_string(udpPort);
    expected.tcpPort = tcpPort;
    expected.forwardGps = true;
    expected.talker = "II";
    EXPECT_EQ(dlg.NmeaOut()->Settings(), expected);
    EXPECT_EQ(dlg.NmeaOut()->TcpListenPort(), tcpPort);
    EXPECT_NE(dlg.ConsoleText().find(DescribeNmeaOut(expected), before), std::string::npos);
    {
        QSettings store = UserSettings();
        EXPECT_EQ(store.value("NmeaOut/UdpTarget").toString().toStdString(), expected.udpTarget);
        EXPECT_EQ(store.value("NmeaOut/TcpPort").toInt(), tcpPort);
        EXPECT_EQ(store.value("NmeaOut/ForwardGps").toBool(), true);
        EXPECT_EQ(store.value("NmeaOut/Talker").toString(), "II");
        EXPECT_EQ(store.value("NmeaOut/DuringPlayback").toBool(), false);
    }

    // What start-up loads is what was stored.
    dlg.ApplyNmeaOutSettings(NmeaOutSettings{});
    dlg.LoadSettings();
    EXPECT_EQ(dlg.NmeaOut()->Settings(), expected);

    // Values written by hand are cleaned up when loaded.
    {
        QSettings store = UserSettings();
        store.setValue("NmeaOut/Talker", "x");
        store.setValue("NmeaOut/TcpPort", "many");
        store.setValue("NmeaOut/DuringPlayback", true);
        store.sync();
    }
    NmeaOutSettings cleaned = expected;
    cleaned.talker = "SD";
    cleaned.tcpPort = 0;
    cleaned.duringPlayback = true;
    std::vector<std::string> rejected;
    EXPECT_EQ(LoadNmeaOutSettingsFromStore(rejected), cleaned);
    EXPECT_EQ(rejected,
              (std::vector<std::string>{
                  ">> Settings: NmeaOut/TcpPort=many is not a port number from 0 to 65535; "
                  "using 0 (no TCP server).\r\n",
                  ">> Settings: NmeaOut/Talker=x is not two letters; using SD.\r\n"}));
    SaveNmeaOutSettingsToStore(expected);
    rejected.clear();
    EXPECT_EQ(LoadNmeaOutSettingsFromStore(rejected), expected);
    EXPECT_TRUE(rejected.empty());
}
