// The browser view's stream on loopback, with 1 and 20 WebSocket clients:
//  - BM_BytesPerClient: pings at the simulator's rate (5 pings/s of 2,666
//    samples, resampled to the 488 rows of the display at the window's
//    size) for ten seconds; counter kB_per_s_per_client, what each client
//    received a second (goal: at most 50 kB/s).
//  - BM_PingToMessage: from the server being handed a ping to the message's
//    arrival at every client; counters median_ms and p99_ms over the
//    clients' arrivals (goal: median under 20 ms).
//  - BM_Broadcast: the cost of one ping handed to the server, its message
//    built and queued for each client (the window's share of the view).

#include <QCoreApplication>
#include <QTcpServer>
#include <QWebSocket>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "OffscreenBenchmarkMain.h"
#include "platform/SteadyClock.h"
#include "webview/WebViewServer.h"

namespace {

// Each test ping carries a column of this many bytes, so the size of every message sent to the
// clients grows with it.
constexpr int kDisplayRows = 488;

// Both the moment a ping is handed over and each client's arrival are stamped from this one steady
// clock, so their difference is a latency in one time base.
int64_t MicrosecondsNow()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Runs the Qt event loop in slices of at most 5 ms until done returns true, or returns false once
// ms milliseconds have passed. The clients' signals fire only while events are processed, so every
// wait in these benchmarks goes through here.
bool WaitFor(const std::function<bool()>& done, int ms)
{
    const int64_t end = SteadyMilliseconds() + ms;
    while (!done()) {
        // done is tested before the deadline, so a condition that already holds returns true even
        // when ms is 0.
        if (SteadyMilliseconds() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The column's bytes depend on the ping number, so consecutive messages differ: for ping 3, row 10
// holds (70 + 3) & 0xff = 73.
LivePing Ping(int32_t number)
{
    LivePing p;
    p.ping = number;
    p.timeUtc = "2026-12-15T10:00:00.000Z";
    p.altitudeM = 12.345;
    p.temperatureC = 8.25;
    p.rangeBottomM = 20.0;
    p.column.resize(kDisplayRows);
    for (int y = 0; y < kDisplayRows; ++y)
        p.column[static_cast<size_t>(y)] = static_cast<uint8_t>((y * 7 + number) & 0xff);
    for (int i = 0; i < kLivePaletteSize; ++i)
        p.palette[static_cast<size_t>(i)] = 0xff000000u | static_cast<uint32_t>(i * 0x010101);
    return p;
}

// bytes counts both binary and text messages, but pings and lastArrivalUs change only on binary
// ones, so text messages add to the byte rate and not to the ping count.
struct Client {
    std::unique_ptr<QWebSocket> socket = std::make_unique<QWebSocket>();
    int64_t bytes = 0;
    int32_t pings = 0;
    int64_t lastArrivalUs = 0;
};

struct Stream {
    WebViewServer server;
    std::vector<std::unique_ptr<Client>> clients;

    explicit Stream(int count)
    {
        // Binding port 0 lets the system pick a free port; the probe closes before the server
        // takes that port, and maxClients equals count so the test clients exactly fill it.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        WebViewSettings settings;
        settings.port = probe.serverPort();
        settings.maxClients = count;
        probe.close();
        std::string problem;
        // If the server fails to start, no clients are made, and AllHave then holds at once
        // because all_of over an empty vector is true.
        if (!server.Start(settings, problem))
            return;
        for (int i = 0; i < count; ++i) {
            auto c = std::make_unique<Client>();
            // The lambdas can hold raw because the Client stays where it is on the heap; only the
            // owning unique_ptr is moved into clients.
            Client* raw = c.get();
            QObject::connect(raw->socket.get(), &QWebSocket::binaryMessageReceived,
                             [raw](const QByteArray& m) {
                                 raw->bytes += m.size();
                                 ++raw->pings;
                                 raw->lastArrivalUs = MicrosecondsNow();
                             });
            QObject::connect(raw->socket.get(), &QWebSocket::textMessageReceived,
                             [raw](const QString& t) { raw->bytes += t.toUtf8().size(); });
            raw->socket->open(QUrl(QString("ws://127.0.0.1:%1/ws").arg(settings.port)));
            clients.push_back(std::move(c));
        }
        // Waits up to 10 s for the server to count every client; the outcome is not checked here.
        WaitFor([&] { return server.ClientCount() == count; }, 10000);
    }
    bool AllHave(int32_t n) const
    {
        return std::all_of(clients.begin(), clients.end(),
                           [n](const auto& c) { return c->pings >= n; });
    }
};

// Picks an index by truncation on a sorted copy: with 200 values, p 0.99 gives index floor(0.99 ×
// 199) = 197, p 0.5 gives 99 and p 1.0 the maximum; an empty list gives 0.
double Percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

void BM_BytesPerClient(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Stream stream(count);
        const int64_t start = SteadyMilliseconds();
        int32_t sent = 0;
        while (SteadyMilliseconds() - start < 10000) {
            stream.server.OnPing(Ping(++sent));
            // Each ping waits for its own deadline, start + 200 ms × sent, so handling time does
            // not add up into drift; about 50 pings go out in 10 s.
            const int64_t next = start + sent * 200;
            WaitFor([&] { return SteadyMilliseconds() >= next; }, 1000);
        }
        WaitFor([&] { return stream.AllHave(sent); }, 5000);
        // The elapsed time includes the wait for the last messages to arrive.
        const double seconds = static_cast<double>(SteadyMilliseconds() - start) / 1000.0;
        int64_t bytes = 0;
        for (const auto& c : stream.clients)
            bytes += c->bytes;
        state.counters["kB_per_s_per_client"] =
            static_cast<double>(bytes) / 1000.0 / seconds / count;
        // Pings each client should have had minus those received: 20 clients × 50 pings expects
        // 1000.
        state.counters["pings_missed"] =
            static_cast<double>(count * sent - [&] {
                int32_t got = 0;
                for (const auto& c : stream.clients)
                    got += c->pings;
                return got;
            }());
    }
}
BENCHMARK(BM_BytesPerClient)->Arg(1)->Arg(20)->Iterations(1)->Unit(benchmark::kSecond);

void BM_PingToMessage(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Stream stream(count);
        std::vector<double> latencies;
        for (int32_t n = 1; n <= 200; ++n) {
            // The stamp is taken before OnPing, so each latency includes building the message as
            // well as its delivery.
            const int64_t handed = MicrosecondsNow();
            stream.server.OnPing(Ping(n));
            WaitFor([&] { return stream.AllHave(n); }, 2000);
            for (const auto& c : stream.clients)
                latencies.push_back(static_cast<double>(c->lastArrivalUs - handed) / 1000.0);
            // The simulator's pace, so every ping starts from quiet sockets.
            const int64_t pause = SteadyMilliseconds() + 20;
            WaitFor([&] { return SteadyMilliseconds() >= pause; }, 100);
        }
        state.counters["median_ms"] = Percentile(latencies, 0.5);
        state.counters["p99_ms"] = Percentile(latencies, 0.99);
        state.counters["max_ms"] = Percentile(latencies, 1.0);
    }
}
BENCHMARK(BM_PingToMessage)->Arg(1)->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Broadcast(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    // Built once outside the loop, so connecting the clients is never timed.
    Stream stream(count);
    int32_t n = 0;
    for (auto _ : state) {
        stream.server.OnPing(Ping(++n));
        // Delivery is left out of the timing, so only the server's handling of the ping is
        // measured; with 0 clients AllHave holds at once.
        state.PauseTiming();
        WaitFor([&] { return stream.AllHave(n); }, 2000);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Broadcast)->Arg(0)->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksOffscreen(argc, argv);
}
