// pelagrix-sim as a program: its lines, its options, seeded repeatability,
// commands taken from the line and recorded, the GPS line and the hang-up.

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Nmea.h"
#include "SimProcess.h"

namespace {

using Clock = std::chrono::steady_clock;

// The program side of a simulated line, opened as the control program would.
class Line {
public:
    explicit Line(const std::string& path) : m_fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK))
    {
        termios tio{};
        if (m_fd >= 0 && tcgetattr(m_fd, &tio) == 0) {
            cfmakeraw(&tio);
            tcsetattr(m_fd, TCSANOW, &tio);
        }
    }
    ~Line()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool Ok() const { return m_fd >= 0; }

    // Reads until `done` holds for the text so far, the line hangs up, or
    // the time runs out. Returns whether the line hung up.
    template <typename Done>
    bool ReadUntil(std::string& text, Done done, int timeoutMs = 10000)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done(text) && Clock::now() < end) {
            pollfd p{m_fd, POLLIN, 0};
            ::poll(&p, 1, 50);
            char buf[8192];
            const ssize_t n = ::read(m_fd, buf, sizeof buf);
            if (n > 0)
                text.append(buf, static_cast<size_t>(n));
            else if (n == 0 || (n < 0 && errno == EIO))
                return true;
        }
        return false;
    }
    void Write(const std::string& bytes) { ASSERT_EQ(::write(m_fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }

private:
    int m_fd;
};

size_t Count(const std::string& hay, const std::string& needle)
{
    size_t n = 0;
    for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + needle.size()))
        ++n;
    return n;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Everything a seeded simulator sends before it hangs up after 4 pings.
std::string SeededRun(const std::string& seed)
{
    sim::SimProcess p;
    std::string error;
    EXPECT_TRUE(p.Start({"--seed", seed, "--interval", "0.02", "--range", "5", "--hangup", "4", "--garbage", "2"}, error))
        << error;
    Line line(p.Device());
    EXPECT_TRUE(line.Ok());
    std::string text;
    EXPECT_TRUE(line.ReadUntil(text, [](const std::string&) { return false; }));
    int status = 1;
    EXPECT_TRUE(p.WaitExit(5000, status));
    EXPECT_EQ(status, 0);
    return text;
}

}  // namespace

TEST(SimProgram, PrintsItsLinesAndRejectsBadOptions)
{
    sim::SimProcess p;
    std::string error;
    ASSERT_TRUE(p.Start({"--gps"}, error)) << error;
    EXPECT_EQ(p.Device().rfind("/dev/pts/", 0), 0u) << p.Output();
    EXPECT_EQ(p.Gps().rfind("/dev/pts/", 0), 0u) << p.Output();
    EXPECT_NE(p.Device(), p.Gps());
    p.Stop();

    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"--mode", "7"}, {"--interval", "0"}, {"--seed", "-1"}, {"--hangup"}, {"--colour", "red"}}) {
        sim::SimProcess q;
        EXPECT_FALSE(q.Start(bad, error)) << bad[0];
        EXPECT_NE(error.find("status 2"), std::string::npos) << error;
    }
}

TEST(SimProgram, SameSeedSameBytes)
{
    const std::string a = SeededRun("7");
    const std::string b = SeededRun("7");
    const std::string c = SeededRun("8");
    EXPECT_EQ(Count(a, "##DataEnd\r\n"), 4u);
    EXPECT_GT(a.size(), 4 * 666 * 3u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST(SimProgram, TakesCommandsAppliesThemAndRecordsWhatItReceived)
{
    char dir[] = "/tmp/pelagrix-sim-test.XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string record = std::string(dir) + "/received.bin";
    sim::SimProcess p;
    std::string error;
    ASSERT_TRUE(p.Start({"--interval", "0.05", "--range", "5", "--record", record}, error)) << error;
    Line line(p.Device());
    ASSERT_TRUE(line.Ok());
    std::string text;
    line.ReadUntil(text, [](const std::string& t) { return t.find("##DataEnd") != std::string::npos; });

    const std::string commands = "#\r#\r\r#range 3000\r#gain 6.0\r#output 4\r#info\r  \r#go\r";
    line.Write(commands);
    text.clear();
    line.ReadUntil(text, [](const std::string& t) {
        const size_t at = t.find("#Range,m 3.000");
        return at != std::string::npos && t.find("##DataEnd", at) != std::string::npos;
    });
    const size_t header = text.find("#Range,m 3.000\r\n");
    ASSERT_NE(header, std::string::npos) << text.substr(0, 2000);
    EXPECT_NE(text.find("#TVG_Gain 6.0\r\n", header), std::string::npos);
    EXPECT_NE(text.find("#NSamples 200\r\n", header), std::string::npos);
    for (const char* reply : {"#OK range 3000\r\n", "#OK gain 6.0\r\n", "#OK output 4\r\n", "#OK go\r\n",
                              " - range     [3000] mm\r\n"})
        EXPECT_NE(text.find(reply), std::string::npos) << reply;
    p.Stop();
    EXPECT_EQ(ReadFile(record), commands);
    std::remove(record.c_str());
    ::rmdir(dir);
}

TEST(SimProgram, AttentionStopsThePings)
{
    sim::SimProcess p;
    std::string error;
    ASSERT_TRUE(p.Start({"--interval", "0.02", "--range", "2"}, error)) << error;
    Line line(p.Device());
    std::string text;
    line.ReadUntil(text, [](const std::string& t) { return t.find("##DataEnd") != std::string::npos; });
    line.Write("#\r#\r\r");
    // Let a ping already on its way arrive, then expect silence.
    text.clear();
    line.ReadUntil(text, [](const std::string&) { return false; }, 300);
    text.clear();
    line.ReadUntil(text, [](const std::string&) { return false; }, 500);
    EXPECT_EQ(Count(text, "#DeviceID"), 0u);
    line.Write("  \r#go\r");
    line.ReadUntil(text, [](const std::string& t) { return t.find("##DataEnd") != std::string::npos; }, 3000);
    // The pings come back; at 20 ms apart one read may already hold more
    // than one of them when the reader is late.
    EXPECT_GE(Count(text, "##DataEnd"), 1u);
}

TEST(SimProgram, GpsLineSendsValidSentencesEverySecond)
{
    sim::SimProcess p;
    std::string error;
    ASSERT_TRUE(p.Start({"--gps", "--seed", "3"}, error)) << error;
    Line gps(p.Gps());
    ASSERT_TRUE(gps.Ok());
    std::string text;
    gps.ReadUntil(text, [](const std::string& t) { return Count(t, "$GPRMC") >= 3; }, 6000);
    EXPECT_GE(Count(text, "$GPGGA"), 3u);
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        EXPECT_TRUE(sim::NmeaChecksumValid(l)) << l;
    EXPECT_NE(text.find("$GPGGA,000001.00,"), std::string::npos);
}

TEST(SimProgram, HangsUpAfterTheLastPingHasBeenRead)
{
    sim::SimProcess p;
    std::string error;
    ASSERT_TRUE(p.Start({"--interval", "0.01", "--range", "10", "--hangup", "6", "--truncate", "3"}, error)) << error;
    Line line(p.Device());
    std::string text;
    EXPECT_TRUE(line.ReadUntil(text, [](const std::string&) { return false; }));
    EXPECT_EQ(Count(text, "#DeviceID"), 6u);
    EXPECT_EQ(Count(text, "##DataEnd"), 4u);  // pings 3 and 6 cut short
    int status = 1;
    EXPECT_TRUE(p.WaitExit(5000, status));
    EXPECT_EQ(status, 0);
    EXPECT_NE(p.Output().find("HANGUP"), std::string::npos);
}

TEST(SimProgram, FloodKeepsTheLineFull)
{
    sim::SimProcess p;
    std::string error;
    ASSERT_TRUE(p.Start({"--flood", "--interval", "10", "--range", "2"}, error)) << error;
    Line line(p.Device());
    std::string text;
    line.ReadUntil(text, [](const std::string& t) { return Count(t, "##DataEnd") >= 50; }, 5000);
    // At a 10 s interval only flooding delivers 50 pings in 5 s.
    EXPECT_GE(Count(text, "##DataEnd"), 50u);
}

// A port opened long after the instrument began gets the present: the pings
// sent while nobody listened are lost, as on a real line, not kept for the
// next reader as the start of its stream.
TEST(SimProgram, AReaderOpeningLateGetsThePresentNotPingsFromBefore)
{
    sim::SimProcess p;
    std::string error;
    ASSERT_TRUE(p.Start({"--interval", "0.02", "--range", "5"}, error)) << error;
    // The line stays closed for this long: about 100 pings at this interval,
    // far more than the line and the simulator's queue hold.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    Line line(p.Device());
    ASSERT_TRUE(line.Ok());
    std::string text;
    const auto pingNumber = [](const std::string& t) -> long {
        const size_t at = t.find("\r\n#Ping ");
        if (at == std::string::npos || t.find("\r\n", at + 2) == std::string::npos)
            return -1;
        return std::strtol(t.c_str() + at + 8, nullptr, 10);
    };
    line.ReadUntil(text, [&](const std::string& t) { return pingNumber(t) >= 0; });
    ASSERT_GE(pingNumber(text), 0) << text.substr(0, 2000);
    EXPECT_GE(pingNumber(text), 60) << "the first ping read was sent long before the port opened";
    p.Stop();
}

// The instrument's clock keeps running while it is stopped, as the GPS's
// does: after a stop of some seconds (the control program's connect
// sequence) the next ping's time is the GPS time, not the time the pinging
// stopped, so a log recorded from the simulator has one time in its pings'
// headers, its GPS sentences and the program's stamps.
TEST(SimProgram, PingTimeKeepsUpWithTheGpsAcrossAStop)
{
    sim::SimProcess p;
    std::string error;
    ASSERT_TRUE(p.Start({"--gps", "--interval", "0.2", "--range", "5"}, error)) << error;
    Line device(p.Device()), gps(p.Gps());
    ASSERT_TRUE(device.Ok() && gps.Ok());
    // Seconds of the day of the last whole GGA sentence, and of the first
    // ping's UTC time from `from` on; -1 when there is none yet.
    const auto lastGga = [](const std::string& t) -> double {
        const size_t at = t.rfind("$GPGGA,");
        if (at == std::string::npos || t.find('\n', at) == std::string::npos)
            return -1;
        const std::string f = t.substr(at + 7, 9);
        return std::stoi(f.substr(0, 2)) * 3600 + std::stoi(f.substr(2, 2)) * 60 + std::stod(f.substr(4));
    };
    const auto pingTime = [](const std::string& t, size_t from) -> double {
        const size_t at = t.find("#TimeUTC    ", from);
        if (at == std::string::npos || t.find("\r\n", at) == std::string::npos)
            return -1;
        const std::string f = t.substr(at + 12 + 9, 11);  // hh:mm:ss.ss
        return std::stoi(f.substr(0, 2)) * 3600 + std::stoi(f.substr(3, 2)) * 60 + std::stod(f.substr(6));
    };
    std::string pings, sentences;
    device.ReadUntil(pings, [](const std::string& t) { return Count(t, "##DataEnd") >= 2; }, 5000);
    ASSERT_GE(Count(pings, "##DataEnd"), 2u);

    // Stopped while the GPS sends four seconds.
    device.Write("#\r");
    gps.ReadUntil(sentences, [&](const std::string& t) { return lastGga(t) >= 0; }, 3000);
    const double stoppedAt = lastGga(sentences);
    ASSERT_GE(stoppedAt, 0) << sentences;
    while (lastGga(sentences) < stoppedAt + 4 && lastGga(sentences) >= stoppedAt) {
        std::string more;
        device.ReadUntil(more, [](const std::string&) { return false; }, 100);
        gps.ReadUntil(sentences, [&](const std::string& t) { return lastGga(t) >= stoppedAt + 4; }, 200);
        ASSERT_LT(sentences.size(), 20000u) << "the GPS time did not advance";
    }
    const double gpsBeforeGo = lastGga(sentences);
    const size_t from = pings.size();
    device.Write("#go\r");
    device.ReadUntil(pings, [&](const std::string& t) { return pingTime(t, from) >= 0; }, 5000);
    const double first = pingTime(pings, from);
    ASSERT_GE(first, 0) << pings.substr(from, 2000);
    // GGA times are whole seconds, sent at the start of each.
    EXPECT_GE(first - gpsBeforeGo, -0.2);
    EXPECT_LT(first - gpsBeforeGo, 1.5);
    p.Stop();
}
