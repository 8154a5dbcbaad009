// Ping-to-sentence latency of the NMEA output on loopback: the simulator
// pings at 20 pings/s into a started main window through the instrument
// channel; the time from a ping's "##DataEnd" line reaching ProcessLine to
// its DBT datagram arriving at a UDP socket on 127.0.0.1. Reported as the
// counters median_ms and p99_ms (goals: under 2 ms and under 10 ms).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSettings>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SimProcess.h"
#include "app/CVessaDlg.h"
#include "serial/CCommPort.h"
#include "platform/UserSettings.h"
#include "platform/ProgramNames.h"
#include "PrivateHome.h"

namespace {

using Clock = std::chrono::steady_clock;

CVessaDlg* g_Dlg = nullptr;
std::vector<Clock::time_point> g_DataEnds;  // UI thread only

// A UDP socket on 127.0.0.1 whose thread stamps each DBT datagram on arrival.
class StampingReceiver {
public:
    StampingReceiver()
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t size = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &size);
        m_port = ntohs(a.sin_port);
        timeval tv{0, 100000};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        m_thread = std::thread([this] { Run(); });
    }
    ~StampingReceiver()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    int Port() const { return m_port; }
    std::vector<Clock::time_point> Take()
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_stamps, {});
    }

private:
    void Run()
    {
        char buf[256];
        while (!m_stop) {
            const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
            const auto now = Clock::now();
            if (n >= 6 && std::memcmp(buf + 3, "DBT", 3) == 0) {
                std::lock_guard lock(m_mutex);
                m_stamps.push_back(now);
            }
        }
    }
    int m_fd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<Clock::time_point> m_stamps;
    std::thread m_thread;
};

double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

void BM_PingToDatagram(benchmark::State& state)
{
    const int pings = static_cast<int>(state.range(0));
    StampingReceiver receiver;
    NmeaOutSettings settings;
    settings.udpTarget = "127.0.0.1:" + std::to_string(receiver.Port());
    g_Dlg->ApplyNmeaOutSettings(settings);
    std::vector<double> latencies;
    for (auto _ : state) {
        g_DataEnds.clear();
        receiver.Take();
        const int32_t target = g_Dlg->Intake().LastPing() + pings;
        const auto deadline = Clock::now() + std::chrono::seconds(5 + pings / 10);
        while (g_Dlg->Intake().LastPing() < target && Clock::now() < deadline)
            g_Dlg->PumpingDelay(5);
        g_Dlg->PumpingDelay(50);  // the last datagram's way through loopback
        // Each datagram belongs to the latest ping end before it; pings are
        // 50 ms apart, so a match further back than that is no match.
        for (const Clock::time_point arrived : receiver.Take()) {
            auto end = std::upper_bound(g_DataEnds.begin(), g_DataEnds.end(), arrived);
            if (end == g_DataEnds.begin())
                continue;
            const double ms = std::chrono::duration<double, std::milli>(arrived - *(end - 1)).count();
            if (ms < 40.0)
                latencies.push_back(ms);
        }
    }
    if (latencies.size() < static_cast<size_t>(pings) * 9 / 10) {
        state.SkipWithError("too few datagrams matched a ping");
        return;
    }
    state.counters["median_ms"] = Percentile(latencies, 0.5);
    state.counters["p99_ms"] = Percentile(latencies, 0.99);
    state.counters["max_ms"] = Percentile(latencies, 1.0);
    state.counters["datagrams"] = static_cast<double>(latencies.size());
}
BENCHMARK(BM_PingToDatagram)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // A private home and settings folder: the run maps COM1 to the simulator.
    const PrivateHome privateHome;
    if (!privateHome.Ready())
        return 1;

    int result = 0;
    {
        QApplication app(argc, argv);
        QCoreApplication::setOrganizationName(kSettingsOrganisation);
        QCoreApplication::setApplicationName(kSettingsApplication);

        sim::SimProcess simulator;
        std::string error;
        if (!simulator.Start({"--interval", "0.05", "--seed", "3"}, error, PELAGRIX_SIM_BINARY)) {
            std::fprintf(stderr, "simulator: %s\n", error.c_str());
            return 1;
        }
        {
            QSettings settings = UserSettings();
            settings.setValue("Ports/COM1", QString::fromStdString(simulator.Device()));
        }
        auto dlg = std::make_unique<CVessaDlg>();
        dlg->OnInitDialog();
        dlg->show();
        g_Dlg = dlg.get();
        dlg->Connection().SetConnected(1);  // live reception: no playback pacing
        dlg->Intake().SetLineProbe([](void*, const char* line, int32_t) {
            if (std::strstr(line, "##DataEnd"))
                g_DataEnds.push_back(Clock::now());
        });
        if (g_Dlg->Link().Device().Open(g_Dlg, 1, 115200) != 1)
            return 1;
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        dlg->Intake().SetLineProbe(nullptr);
        dlg->Connection().SetConnected(0);
        g_Dlg->Link().Device().Close();
        simulator.Stop();
        dlg.reset();
    }
    return result;
}
