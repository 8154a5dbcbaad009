// The whole live program at the simulator's defaults (5 pings/s of 2,666
// samples, echosounder mode, with its GPS): the operator clicks Connect (the
// real connect sequence, with a data log open), then leaves the window as it
// is. Ten seconds are measured three times after the connect: from 2 s (the
// first pings, while the program still meets everything for the first time:
// first pictures of the progress bar), from 60 s, while the ping store's
// rows still get their first pings, and from 240 s, after every row in use
// has held a ping, as a survey runs for hours. Counters:
//
// - cpu_percent: the program's CPU (all its threads) against wall time;
// - ui_percent: the part of it on the UI thread (the rest: the ports' watch
//   threads, with the kernel's side of their reads, and Qt's helpers);
// - writes_per_s: write calls of the program a second (the kernel's count
//   of every write, data log, event wake-ups and sockets included);
// - pings_per_s: the pings the window took, so a stalled run shows;
// - rss_mb: the program's resident memory at the end of the ten seconds.
//
// The simulator runs as its own process and is not counted.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <time.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "SimProcess.h"
#include "app/CVessaDlg.h"
#include "platform/EventPump.h"
#include "platform/ProgramNames.h"
#include "platform/UserSettings.h"
#include "ui/ControlTable.h"
#include "PrivateHome.h"

namespace {

using Clock = std::chrono::steady_clock;

CVessaDlg* g_Dlg = nullptr;
Clock::time_point g_Connected;

// CPU seconds of the process (CLOCK_PROCESS_CPUTIME_ID) or of the calling
// thread (CLOCK_THREAD_CPUTIME_ID).
double CpuSeconds(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The kernel's count of write calls this process made ("syscw").
long long WriteCalls()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "syscw:")
            return value;
    return -1;
}

// Resident memory in MB ("VmRSS").
double ResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
        status.ignore(1 << 16, '\n');
    }
    return -1;
}

// The ten measured seconds, in a function of their own so a profiler can
// count just them (valgrind --toggle-collect='*MeasuredSeconds*').
[[gnu::noinline]] void MeasuredSeconds()
{
    PumpEventsFor(10000);
}

void BM_LiveProgramAtSimulatorDefaults(benchmark::State& state)
{
    if (g_Dlg->Log().IsOpen() == 0) {
        state.SkipWithError("no data log was opened at connect");
        return;
    }
    // The program runs on until the case's start, counted from the connect.
    const auto from = g_Connected + std::chrono::seconds(state.range(0));
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(from - Clock::now());
    if (wait.count() > 0)
        PumpEventsFor(static_cast<int>(wait.count()));
    for (auto _ : state) {
        const int32_t firstPing = g_Dlg->Intake().LastPing();
        const long long writesBefore = WriteCalls();
        const double cpuBefore = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const double uiBefore = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const auto start = Clock::now();
        MeasuredSeconds();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const double cpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore;
        const double ui = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - uiBefore;
        const long long writes = WriteCalls() - writesBefore;
        state.SetIterationTime(seconds);
        state.counters["cpu_percent"] = 100.0 * cpu / seconds;
        state.counters["ui_percent"] = 100.0 * ui / seconds;
        state.counters["writes_per_s"] = static_cast<double>(writes) / seconds;
        state.counters["rss_mb"] = ResidentMegabytes();
        state.counters["pings_per_s"] = static_cast<double>(g_Dlg->Intake().LastPing() - firstPing) / seconds;
        if (g_Dlg->Intake().LastPing() - firstPing < 40)
            state.SkipWithError("the pings stalled");
    }
}
BENCHMARK(BM_LiveProgramAtSimulatorDefaults)
    ->ArgName("from_s")
    ->Arg(2)
    ->Arg(60)
    ->Arg(240)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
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
        {
            QSettings settings = UserSettings();
            settings.setValue("Ports/COM1", QString::fromStdString(simulator.Device()));
            settings.setValue("Ports/COM2", QString::fromStdString(simulator.Gps()));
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
        // A click gives the button the keyboard focus, as the mouse does.
        QTest::mouseClick(dlg->Button(Id::Connect), Qt::LeftButton);
        if (dlg->ControlText(Id::Connect) != "Disconnect") {
            std::fprintf(stderr, "the connect did not finish\n");
            return 1;
        }
        g_Connected = Clock::now();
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
