// Echosounder pings written into a pseudo-terminal and carried by the
// instrument channel's watch thread, its ring and the line assembly into
// ProcessLine, on a started main window:
//
// - BM_StreamBackPressured: the writer only waits while the ring already
//   holds 300 KB, so the rate is what the receive path sustains;
// - BM_StreamPaced: the writer sends at a fixed rate (100 times the 230400
//   bps line rate, 2.3 MB/s) and nothing may be lost;
// - BM_LineRateCpu: the real line rate (23,040 bytes/s), with the echogram
//   redrawn at each ping and every two seconds; the counter
//   cpu_percent is the process CPU time over wall time while streaming (the
//   writer thread included; the main thread looks for the end only every
//   100 ms, so the figure is the receive path's rather than the harness's).
//   writer_percent is the writer thread's share (the instrument's side, not
//   the program's), program_percent the rest, main_percent the window's
//   thread;
// - BM_LineRateFloor: the same writer into a second pseudo-terminal, read by
//   a bare thread that only polls, reads and posts one event per read to an
//   empty receiver on the window's thread. It is the least any receive path
//   with a watch thread and a Qt event loop spends at this rate, so
//   BM_LineRateCpu's figures are read against it.
//
// Every run fails (SkipWithError) when a ping is missing, the ring
// overflowed or the backlog guard discarded bytes.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSettings>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/CVessaDlg.h"
#include "app/QtOperatorDialogs.h"
#include "serial/CCommPort.h"
#include "platform/EventPump.h"
#include "platform/UserSettings.h"
#include "platform/ProgramNames.h"
#include "ui/ControlTable.h"
#include "PrivateHome.h"

namespace {

using Clock = std::chrono::steady_clock;

// Message boxes of the run, recorded instead of shown; the other dialogs are
// never opened while streaming.
class RecordingDialogs : public QtOperatorDialogs {
public:
    RecordingDialogs() : QtOperatorDialogs(nullptr) {}
    void Message(const std::string&, const std::string& text) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

CVessaDlg* g_Dlg = nullptr;
RecordingDialogs* g_Dialogs = nullptr;
int g_Master = -1;

std::string PingText(int ping)
{
    std::string text = "#DeviceID 7\r\n#Range,m 10.0\r\n#NSamples 1500\r\n##DataStart\r\n";
    for (int j = 1; j <= 1500; ++j)
        text += std::to_string((ping * 37 + j * 11) % 1024) + "\r\n";
    text += "##DataEnd\r\n";
    return text;
}

// `pings` pings followed by header lines, so the last ping does not wait
// behind the resume threshold for more data.
std::string Stream(int pings)
{
    std::string stream;
    for (int k = 0; k < pings; ++k)
        stream += PingText(k);
    for (int i = 0; i < 10; ++i)
        stream += "#DeviceID 7\r\n";
    return stream;
}

size_t PingBytes()
{
    static const size_t bytes = PingText(0).size();
    return bytes;
}

double CpuSeconds(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double ProcessCpuSeconds() { return CpuSeconds(CLOCK_PROCESS_CPUTIME_ID); }
double ThreadCpuSeconds() { return CpuSeconds(CLOCK_THREAD_CPUTIME_ID); }

size_t WriteSome(int fd, const std::string& stream, size_t done, size_t most)
{
    const ssize_t n = ::write(fd, stream.data() + done, std::min(most, stream.size() - done));
    return n > 0 ? static_cast<size_t>(n) : 0;
}

// The instrument's side at a fixed rate: every 10 ms the bytes due by then
// go into `fd`. Returns when all is sent or `stop` is set.
void WritePaced(int fd, const std::string& stream, double bytesPerSecond, Clock::time_point start,
                const std::atomic<bool>& stop)
{
    size_t sent = 0;
    const auto tick = std::chrono::milliseconds(10);
    auto next = Clock::now();
    while (sent < stream.size() && !stop.load()) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        const size_t due = std::min(stream.size(), static_cast<size_t>(elapsed * bytesPerSecond));
        while (sent < due && !stop.load()) {
            const size_t n = WriteSome(fd, stream, sent, due - sent);
            sent += n;
            if (n == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        next += tick;
        std::this_thread::sleep_until(next);
    }
}

// A raw pseudo-terminal pair; -1 descriptors when it cannot be made.
struct RawPty {
    int master = -1;
    std::string slavePath;
};

void MakeRaw(int fd)
{
    termios tio{};
    tcgetattr(fd, &tio);
    cfmakeraw(&tio);
    tcsetattr(fd, TCSANOW, &tio);
}

RawPty OpenRawPty()
{
    RawPty pty;
    pty.master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (pty.master < 0 || grantpt(pty.master) != 0 || unlockpt(pty.master) != 0) {
        if (pty.master >= 0)
            ::close(pty.master);
        pty.master = -1;
        return pty;
    }
    MakeRaw(pty.master);
    pty.slavePath = ptsname(pty.master);
    return pty;
}

// CPU time over wall time while streaming, in percent of one core: the whole
// process, the writer thread that stands in for the instrument, and the
// main (user-interface) thread.
struct CpuShares {
    double process = 0;
    double writer = 0;
    double main = 0;
};

// Made on the main thread when the stream starts and stopped there when it
// ends (before the threads are joined); the writer thread measures its own
// CPU time.
class CpuMeter {
public:
    void Stop()
    {
        m_Process = ProcessCpuSeconds() - m_Process;
        m_Main = ThreadCpuSeconds() - m_Main;
    }
    CpuShares Shares(double seconds, double writerCpu) const
    {
        return {100.0 * m_Process / seconds, 100.0 * writerCpu / seconds, 100.0 * m_Main / seconds};
    }

private:
    double m_Process = ProcessCpuSeconds();
    double m_Main = ThreadCpuSeconds();
};

void ReportCpu(benchmark::State& state, const CpuShares& cpu)
{
    state.counters["cpu_percent"] = cpu.process;
    state.counters["writer_percent"] = cpu.writer;
    state.counters["program_percent"] = cpu.process - cpu.writer;
    state.counters["main_percent"] = cpu.main;
}

constexpr double kLineRate = 23040.0;  // 230400 bps, 10 bits a byte

// About five seconds of pings at the line rate.
int LineRatePings()
{
    return static_cast<int>(5.0 * kLineRate / static_cast<double>(PingBytes()));
}

// Streams `pings` pings; `bytesPerSecond` 0 means back-pressured by the ring.
// Returns the seconds from the first byte to the last ping processed. The
// main thread looks for the end every `checkMs` milliseconds and otherwise
// waits in the event loop as the program's own window does.
double RunStream(benchmark::State& state, int pings, double bytesPerSecond, CpuShares* cpu,
                 int checkMs = 5)
{
    const std::string stream = Stream(pings);
    const int32_t firstPing = g_Dlg->Intake().LastPing();
    const size_t messagesBefore = g_Dialogs->messages.size();
    const std::string consoleBefore = g_Dlg->ConsoleText();

    std::atomic<bool> done{false};
    // Set when the reader gives up, so a stalled receive path ends the run
    // with an error instead of leaving the writer waiting for room forever.
    std::atomic<bool> stop{false};
    const auto start = Clock::now();
    CpuMeter meter;
    double writerCpu = 0;
    std::thread writer([&] {
        const double writerCpuStart = ThreadCpuSeconds();
        if (bytesPerSecond > 0) {
            WritePaced(g_Master, stream, bytesPerSecond, start, stop);
        } else {
            size_t sent = 0;
            while (sent < stream.size() && !stop.load()) {
                if (g_Dlg->Link().Device().QueueUsed() > 300000) {
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                    continue;
                }
                const size_t n = WriteSome(g_Master, stream, sent, 65536);
                sent += n;
                if (n == 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
        writerCpu = ThreadCpuSeconds() - writerCpuStart;
        done = true;
    });

    const auto deadline = start + std::chrono::seconds(120);
    while ((!done || g_Dlg->Intake().LastPing() - firstPing < pings) && Clock::now() < deadline)
        g_Dlg->PumpingDelay(checkMs);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    meter.Stop();
    stop = true;
    writer.join();
    if (cpu)
        *cpu = meter.Shares(seconds, writerCpu);

    const std::string console = g_Dlg->ConsoleText();
    if (g_Dlg->Intake().LastPing() - firstPing != pings)
        state.SkipWithError("pings were lost");
    else if (g_Dialogs->messages.size() != messagesBefore)
        state.SkipWithError("the ring overflowed");
    else if (console.find("buffer was cleared", consoleBefore.size() > 0 ? consoleBefore.size() - 1
                                                                           : 0) != std::string::npos)
        state.SkipWithError("the backlog guard discarded bytes");
    return seconds;
}

void BM_StreamBackPressured(benchmark::State& state)
{
    const int pings = static_cast<int>(state.range(0));
    for (auto _ : state)
        state.SetIterationTime(RunStream(state, pings, 0, nullptr));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Stream(pings).size()));
}
BENCHMARK(BM_StreamBackPressured)->Arg(800)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StreamPaced(benchmark::State& state)
{
    const double rate = static_cast<double>(state.range(0));
    const int pings = static_cast<int>(3.0 * rate / static_cast<double>(PingBytes()));  // ~3 s
    for (auto _ : state)
        state.SetIterationTime(RunStream(state, pings, rate, nullptr));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Stream(pings).size()));
}
BENCHMARK(BM_StreamPaced)->Arg(2304000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Argument 0: the echogram redrawn at each ping (the program's default);
// 1: every two seconds (the context menu's option for slow machines).
void BM_LineRateCpu(benchmark::State& state)
{
    const bool everyTwoSeconds = state.range(0) == 1;
    if (g_Dlg->Options().RedrawEveryTwoSeconds() != everyTwoSeconds)
        g_Dlg->Options().ToggleRedrawEveryTwoSeconds();
    const int pings = LineRatePings();
    CpuShares cpu;
    for (auto _ : state)
        state.SetIterationTime(RunStream(state, pings, kLineRate, &cpu, 100));
    ReportCpu(state, cpu);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Stream(pings).size()));
}
BENCHMARK(BM_LineRateCpu)
    ->ArgName("redraw_every_2s")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The receiving end of the floor case: takes its events and does nothing.
class EventSink : public QObject {
public:
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 77);
    bool event(QEvent* e) override { return e->type() == kType || QObject::event(e); }
};

void BM_LineRateFloor(benchmark::State& state)
{
    const std::string stream = Stream(LineRatePings());
    const RawPty pty = OpenRawPty();
    const int slave = pty.master < 0 ? -1 : ::open(pty.slavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (slave < 0) {
        state.SkipWithError("no pseudo-terminal");
        if (pty.master >= 0)
            ::close(pty.master);
        return;
    }
    MakeRaw(slave);

    CpuShares cpu;
    size_t received = 0;
    for (auto _ : state) {
        EventSink sink;
        std::atomic<bool> stop{false};
        std::atomic<bool> done{false};
        double writerCpu = 0;
        const auto start = Clock::now();
        CpuMeter meter;
        std::thread reader([&] {
            std::vector<unsigned char> chunk(4096);
            while (!stop.load()) {
                pollfd fd{slave, POLLIN, 0};
                if (::poll(&fd, 1, 50) <= 0)
                    continue;
                ssize_t n = 0;
                while ((n = ::read(slave, chunk.data(), chunk.size())) > 0)
                    received += static_cast<size_t>(n);
                QCoreApplication::postEvent(&sink, new QEvent(EventSink::kType));
            }
        });
        std::thread writer([&] {
            const double writerCpuStart = ThreadCpuSeconds();
            WritePaced(pty.master, stream, kLineRate, start, stop);
            writerCpu = ThreadCpuSeconds() - writerCpuStart;
            done = true;
        });
        const auto deadline = start + std::chrono::seconds(60);
        while (!done && Clock::now() < deadline)
            PumpEventsFor(100);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        meter.Stop();
        stop = true;
        writer.join();
        reader.join();
        QCoreApplication::removePostedEvents(&sink);
        cpu = meter.Shares(seconds, writerCpu);
        state.SetIterationTime(seconds);
    }
    ::close(slave);
    ::close(pty.master);
    if (received < stream.size())
        state.SkipWithError("bytes were lost");
    ReportCpu(state, cpu);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(stream.size()));
}
BENCHMARK(BM_LineRateFloor)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // A private home and settings folder: the run maps COM1 to its own pty.
    const PrivateHome privateHome;
    if (!privateHome.Ready())
        return 1;

    int result = 0;
    {
        QApplication app(argc, argv);
        QCoreApplication::setOrganizationName(kSettingsOrganisation);
        QCoreApplication::setApplicationName(kSettingsApplication);

        const RawPty pty = OpenRawPty();
        if (pty.master < 0)
            return 1;
        g_Master = pty.master;
        {
            QSettings settings = UserSettings();
            settings.setValue("Ports/COM1", QString::fromStdString(pty.slavePath));
        }

        auto dlg = std::make_unique<CVessaDlg>();
        auto dialogs = std::make_unique<RecordingDialogs>();
        g_Dialogs = dialogs.get();
        dlg->SetDialogs(std::move(dialogs));
        dlg->OnInitDialog();
        dlg->show();
        g_Dlg = dlg.get();
        dlg->Intake().Params().OutputMode = 0;
        dlg->Connection().SetConnected(1);  // live reception: no playback pacing
        // The caption a finished connect leaves: the port inventory is not
        // polled while connected.
        dlg->SetControlText(Id::Connect, "Disconnect");
        dlg->Connection().SetNextPressDisconnects(true);

        if (g_Dlg->Link().Device().Open(g_Dlg, 1, 230400) != 1)
            return 1;
        // The window's first exposure paints every control once; it is not
        // the receive path's, so it is done before the first case measures.
        PumpEventsFor(300);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        dlg->Connection().SetConnected(0);
        g_Dlg->Link().Device().Close();
        ::close(g_Master);
        dlg.reset();
    }
    return result;
}
