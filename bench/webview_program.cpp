// The whole live program at the simulator's defaults (5 pings/s of 2,666
// samples, echosounder mode, with its GPS) with the live view in a browser
// switched on, watched by 0, 1 and 20 WebSocket viewers (goal: at most 0.1 %
// of a core more per viewer). The operator clicks Connect, as in
// live_program; each case then measures fifteen seconds:
//
// - cpu_percent: the program's CPU (all its threads) against wall time;
// - extra_percent_per_viewer: cpu_percent less that of the first run
//   without viewers, per viewer (a second run without viewers comes last,
//   so a drift of the program's own cost over the run shows);
// - pings_per_s: the pings the window took, so a stalled run shows;
// - viewer_kB_per_s: what each viewer received a second.
//
// The viewers run in a child process (this binary with --viewers), so their
// reading is not counted; neither is the simulator.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QWebSocket>

#include <sys/select.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SimProcess.h"
#include "app/CVessaDlg.h"
#include "app/LiveViewControl.h"
#include "platform/EventPump.h"
#include "platform/ProgramNames.h"
#include "platform/UserSettings.h"
#include "ui/ControlTable.h"
#include "webview/WebViewServer.h"
#include "PrivateHome.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMeasuredMs = 15000;

CVessaDlg* g_Dlg = nullptr;
uint16_t g_Port = 0;
std::map<int, double> g_Baseline;  // pass -> cpu_percent without viewers

double ProcessCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The child: `count` viewers on ws://127.0.0.1:port/ws that read all they
// get. Prints "READY" once all are in, then, on each line read from
// standard input, the bytes received so far; ends when standard input
// closes.
int RunViewers(int argc, char** argv, int count, uint16_t port)
{
    QCoreApplication app(argc, argv);
    std::vector<std::unique_ptr<QWebSocket>> sockets;
    qint64 received = 0;
    int open = 0;
    for (int i = 0; i < count; ++i) {
        auto socket = std::make_unique<QWebSocket>();
        QObject::connect(socket.get(), &QWebSocket::binaryMessageReceived,
                         [&](const QByteArray& m) { received += m.size(); });
        QObject::connect(socket.get(), &QWebSocket::textMessageReceived,
                         [&](const QString& m) { received += m.toUtf8().size(); });
        QObject::connect(socket.get(), &QWebSocket::connected, [&] {
            if (++open == count) {
                std::printf("READY\n");
                std::fflush(stdout);
            }
        });
        socket->open(QUrl(QString("ws://127.0.0.1:%1/ws").arg(port)));
        sockets.push_back(std::move(socket));
    }
    QTimer poll;
    // Standard input is read from a timer so the sockets keep reading
    // between the parent's questions.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(0, &set);
        timeval none{};
        if (select(1, &set, nullptr, nullptr, &none) <= 0)
            return;
        char line[64];
        if (!std::fgets(line, sizeof line, stdin)) {
            app.quit();
            return;
        }
        std::printf("%lld\n", static_cast<long long>(received));
        std::fflush(stdout);
    });
    poll.start(20);
    return app.exec();
}

// The parent's handle on the child's viewers.
class Viewers {
public:
    bool Start(int count)
    {
        m_Process.start(QCoreApplication::applicationFilePath(),
                        {"--viewers", QString::number(count), "--port", QString::number(g_Port)});
        return ReadLine(10000) == "READY";
    }
    long long Received()
    {
        m_Process.write("?\n");
        return std::stoll("0" + ReadLine(5000));
    }
    ~Viewers()
    {
        if (m_Process.state() == QProcess::NotRunning)
            return;
        m_Process.closeWriteChannel();
        if (!m_Process.waitForFinished(5000)) {
            m_Process.kill();
            m_Process.waitForFinished(5000);
        }
    }

private:
    // One line of the child's output; the window keeps working meanwhile.
    std::string ReadLine(int ms)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (!m_Process.canReadLine() && Clock::now() < end && m_Process.state() != QProcess::NotRunning)
            PumpEventsFor(5);
        return m_Process.readLine().trimmed().toStdString();
    }

    QProcess m_Process;
};

void BM_ProgramWithViewers(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const int pass = static_cast<int>(state.range(1));
    WebViewServer* server = g_Dlg->LiveView().Server();
    if (!server || !server->Listening()) {
        state.SkipWithError("the live view is not running");
        return;
    }
    Viewers viewers;
    if (count > 0 && !viewers.Start(count)) {
        state.SkipWithError("the viewers did not connect");
        return;
    }
    // The viewers' hello and first pings are not measured.
    PumpEventsFor(2000);
    if (server->ClientCount() != count) {
        state.SkipWithError("the server does not count the viewers");
        return;
    }
    for (auto _ : state) {
        const int32_t firstPing = g_Dlg->Intake().LastPing();
        const long long bytesBefore = count > 0 ? viewers.Received() : 0;
        const double cpuBefore = ProcessCpuSeconds();
        const auto start = Clock::now();
        PumpEventsFor(kMeasuredMs);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const double cpu = ProcessCpuSeconds() - cpuBefore;
        const long long bytes = count > 0 ? viewers.Received() - bytesBefore : 0;
        state.SetIterationTime(seconds);
        const double percent = 100.0 * cpu / seconds;
        state.counters["cpu_percent"] = percent;
        state.counters["pings_per_s"] =
            static_cast<double>(g_Dlg->Intake().LastPing() - firstPing) / seconds;
        if (count == 0) {
            g_Baseline[pass] = percent;
        } else {
            state.counters["viewer_kB_per_s"] = static_cast<double>(bytes) / count / seconds / 1000.0;
            if (g_Baseline.count(0))
                state.counters["extra_percent_per_viewer"] = (percent - g_Baseline[0]) / count;
        }
        if (g_Dlg->Intake().LastPing() - firstPing < 60)
            state.SkipWithError("the pings stalled");
        if (server->ClientCount() != count)
            state.SkipWithError("a viewer was dropped");
    }
}
// Without viewers first and last; the viewers' cases are against the first.
BENCHMARK(BM_ProgramWithViewers)
    ->ArgNames({"viewers", "pass"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({20, 0})
    ->Args({0, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

uint16_t FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--viewers") == 0 && std::strcmp(argv[3], "--port") == 0)
        return RunViewers(argc, argv, std::atoi(argv[2]), static_cast<uint16_t>(std::atoi(argv[4])));

    const PrivateHome privateHome;
    if (!privateHome.Ready())
        return 1;
    {
        QApplication app(argc, argv);
        QCoreApplication::setOrganizationName(kSettingsOrganisation);
        QCoreApplication::setApplicationName(kSettingsApplication);

        sim::SimProcess simulator;
        std::string error;
        if (!simulator.Start({"--interval", "0.2", "--seed", "5", "--gps"}, error,
                             PELAGRIX_SIM_BINARY)) {
            std::fprintf(stderr, "simulator: %s\n", error.c_str());
            return 1;
        }
        g_Port = FreePort();
        {
            QSettings settings = UserSettings();
            settings.setValue("Ports/COM1", QString::fromStdString(simulator.Device()));
            settings.setValue("Ports/COM2", QString::fromStdString(simulator.Gps()));
            settings.setValue("WebView/Enabled", true);
            settings.setValue("WebView/Port", g_Port);
        }
        auto dlg = std::make_unique<CVessaDlg>();
        dlg->OnInitDialog();
        dlg->show();
        g_Dlg = dlg.get();
        dlg->SetControlText(Id::DevicePort, "COM1");
        dlg->SetControlText(Id::DeviceSpeed, "115200 (default)");
        dlg->SetControlText(Id::GpsPort, "COM2");
        dlg->SetControlText(Id::GpsSpeed, "4800 (default)");
        dlg->SetControlText(Id::Range, "20");
        dlg->SetControlText(Id::Interval, " 0.2 ");
        dlg->SetControlText(Id::OutputMode, "Echosounder");
        QTest::mouseClick(dlg->Button(Id::Connect), Qt::LeftButton);
        if (dlg->ControlText(Id::Connect) != "Disconnect") {
            std::fprintf(stderr, "the connect did not finish\n");
            return 1;
        }
        // The first pings, while the program meets everything for the first
        // time, are not measured.
        PumpEventsFor(5000);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        dlg->Button(Id::Connect)->click();
        g_Dlg = nullptr;
        dlg.reset();
        simulator.Stop();
    }
    return 0;
}
