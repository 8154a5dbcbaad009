// Throughput of the data log exporter on a generated log of several hundred
// megabytes (echosounder pings of 500 samples, GPS sentences between them):
// the pings table alone, and with the samples table. Reported: bytes of log
// per second and the process's peak resident memory, which must not grow
// with the file. The size in MB comes from PELAGRIX_BENCH_EXPORT_MB (500).

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "OffscreenBenchmarkMain.h"
#include "export/ExportJob.h"
#include "logging/NmeaChecksum.h"

namespace {

namespace fs = std::filesystem;

// Counts each problem the exporter reports and prints nothing, so the timed passes write no
// messages.
class QuietObserver : public ExportObserver {
public:
    void Problem(const std::string&, int64_t, const std::string&) override { ++problems; }
    int problems = 0;
};

// Writes the log with a small buffer, so generating it does not raise the
// peak memory measured afterwards.
struct GeneratedLog {
    fs::path dir;
    std::string path;
    int64_t bytes = 0;
    int64_t pings = 0;

    GeneratedLog()
    {
        const char* mb = std::getenv("PELAGRIX_BENCH_EXPORT_MB");
        // The variable counts megabytes of 1,000,000 bytes: PELAGRIX_BENCH_EXPORT_MB=2 gives a
        // target of 2,000,000 bytes, and a value atoll reads as 0 skips the ping loop, so the file
        // holds only the header block.
        const int64_t target = (mb ? std::atoll(mb) : 500) * 1000 * 1000;
        // The process id in the folder name keeps two runs at once from sharing or removing each
        // other's log.
        dir = fs::temp_directory_path() / ("pelagrix-export-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        path = (dir / "bench.log").string();
        std::FILE* out = std::fopen(path.c_str(), "wb");
        // If the file cannot be created, bytes stays 0 and no log exists at path.
        if (!out)
            return;
        std::string block =
            "-------------------------------------------------------\r\n"
            "Pelagrix Control Program  [Jan  1 2026 00:00:00]\r\n"
            "-------------------------------------------------------\r\n\r\n"
            "#TimeLocal  20260101 01:00:00.00\r\n#TimeUTC    20260101 00:00:00.00\r\n";
        uint32_t noise = 1;
        // bytes grows only when the buffer is flushed, so the loop runs until the flushed total
        // reaches the target, and the final write adds up to one more buffer: the file ends
        // somewhat past the target.
        while (bytes < target) {
            const int64_t n = pings++;
            // Five pings per simulated second: ping 307 gives s = 61 % 60 = 1 and m = 307 / 300 =
            // 1, and its hundredths are 307 % 5 * 20 = 40.
            const int s = static_cast<int>(n / 5 % 60);
            const int m = static_cast<int>(n / 300 % 60);
            char text[160];
            // A GGA sentence comes before the first ping of each simulated second.
            if (n % 5 == 0) {
                std::snprintf(text, sizeof text,
                              "$GPGGA,00%02d%02d.00,6023.%04d,N,00519.%04d,E,1,09,0.8,2.1,M,44.5,M,,",
                              m, s, static_cast<int>(n % 10000), static_cast<int>(n * 3 % 10000));
                std::string gga = text;
                AppendNmeaChecksum(gga);
                block += gga + "\r\n\r\n";
            }
            std::snprintf(text, sizeof text,
                          "#DeviceID 1234\r\n#TimeLocal  20260101 01:%02d:%02d.%02d\r\n"
                          "#TimeUTC    20260101 00:%02d:%02d.%02d\r\n#Ping %lld\r\n",
                          m, s, static_cast<int>(n % 5 * 20), m, s, static_cast<int>(n % 5 * 20),
                          static_cast<long long>(n));
            block += text;
            block += "#Range,m 20.000\r\n#Threshold,% 10\r\n#TVG_Mode 1\r\n#TVG_Gain 0.0\r\n"
                     "#TVG_Slope 1.00\r\n#Resolution 40.000\r\n#NSamples 500\r\n"
                     "#Altitude 7.320\r\n#Temperature 14.70\r\n#Pitch,deg 0.5\r\n#Roll,deg -3.0\r\n"
                     "##DataStart\r\n";
            for (int k = 0; k < 500; ++k) {
                // A linear congruential step that wraps modulo 2^32; the fixed seed makes every
                // run write the same samples.
                noise = noise * 1664525u + 1013904223u;
                // Bits 22 to 31 give 0 to 1023, then reduced: the first 100 samples lie in 0..899,
                // the rest in 0..59, and sample 183 is always 1023.
                const int v = k == 183 ? 1023 : static_cast<int>((noise >> 22) % (k < 100 ? 900 : 60));
                std::snprintf(text, sizeof text, "%d\r\n", v);
                block += text;
            }
            block += "##DataEnd\r\n";
            // Flushing past 1 << 20 bytes (1,048,576) keeps the buffer near one megabyte however
            // large the log.
            if (block.size() > (1 << 20)) {
                std::fwrite(block.data(), 1, block.size(), out);
                bytes += static_cast<int64_t>(block.size());
                block.clear();
            }
        }
        std::fwrite(block.data(), 1, block.size(), out);
        bytes += static_cast<int64_t>(block.size());
        std::fclose(out);
    }
    ~GeneratedLog()
    {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
};

GeneratedLog& Log()
{
    // Built once at first use and shared by both benchmarks; its destructor removes the folder
    // when the program exits.
    static GeneratedLog log;
    return log;
}

double PeakRssMegabytes()
{
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is the process's high-water mark, so the second benchmark's figure includes the
    // first one's peak and the log generation.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void Export(benchmark::State& state, bool samples)
{
    GeneratedLog& log = Log();
    ExportOptions options;
    options.samplesCsv = samples;
    // The exported tables go into the log's folder, so removing that folder removes them too.
    options.outDir = log.dir.string();
    QuietObserver observer;
    int64_t pings = 0;
    for (auto _ : state) {
        const ExportResult result = ExportDataLog(log.path, options, observer);
        if (!result.ok) {
            state.SkipWithError(result.error.c_str());
            return;
        }
        // Only the last iteration's ping count is reported.
        pings = result.pings;
    }
    // Throughput counts bytes of log read: two iterations of a 500 MB log count 1,000 MB.
    state.SetBytesProcessed(state.iterations() * log.bytes);
    state.counters["log_MB"] = static_cast<double>(log.bytes) / 1e6;
    state.counters["pings"] = static_cast<double>(pings);
    state.counters["peak_rss_MB"] = PeakRssMegabytes();
}

void BM_ExportPingsCsv(benchmark::State& state)
{
    Export(state, false);
}
void BM_ExportWithSamples(benchmark::State& state)
{
    Export(state, true);
}

// A fixed two passes, since each pass reads the whole generated file.
BENCHMARK(BM_ExportPingsCsv)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ExportWithSamples)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksOffscreen(argc, argv);
}
