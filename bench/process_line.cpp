// ProcessLine over an echosounder stream while connected (no pacing delay,
// logging off): bytes per second and pings per second, for pings of 1000
// samples at 10 m and of 7500 samples at 50 m (two slots per sample).

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/CVessaDlg.h"
#include "OffscreenBenchmarkMain.h"

namespace {

// The whole stream lives in one string, with lines kept as offsets, so feeding a line in the timed
// loop builds no new string.
struct Stream {
    std::string bytes;
    std::vector<std::pair<size_t, size_t>> lines;  // offset, length (LF included)
    int pings = 0;
};

void AddLine(Stream& stream, const std::string& line)
{
    // The stored length includes the appended CR and LF: "##DataEnd" is stored with length 11.
    stream.lines.emplace_back(stream.bytes.size(), line.size() + 2);
    stream.bytes += line;
    stream.bytes += "\r\n";
}

// Ten pings as the instrument sends them: header keys, DataStart, one
// amplitude per line, DataEnd.
Stream EchosounderStream(int samples, const char* range)
{
    Stream stream;
    // A fixed seed gives every run the same amplitudes.
    std::mt19937 random(42);
    std::uniform_int_distribution<int> amplitude(0, 1023);
    for (int ping = 1; ping <= 10; ++ping) {
        // Twenty header lines precede each ping's data.
        for (const std::string& header : {
                 std::string("#DeviceID 17"), "#Ping " + std::to_string(ping),
                 std::string("#TimeLocal 2024.05.06 10:11:12"), std::string("#TimeWork 1234.5"),
                 std::string("#Range,m ") + range, std::string("#Interval,sec 0.2"),
                 std::string("#Threshold,% 10"), std::string("#Offset,m 0"),
                 std::string("#Deadzone,m 0.2"), std::string("#PulseLength,uks 20"),
                 std::string("#TVG_Mode 1"), std::string("#TVG_Gain 6.0"),
                 std::string("#TVG_Slope 1.0"), std::string("#Tx_Frequency,Hz 200000"),
                 std::string("#Temperature 11.52"), std::string("#Altitude 12.345"),
                 std::string("#Pitch,deg 1.5"), std::string("#Roll,deg -0.5"),
                 "#NSamples " + std::to_string(samples), std::string("#OutputMode 2")})
            AddLine(stream, header);
        AddLine(stream, "##DataStart");
        for (int i = 0; i < samples; ++i)
            AddLine(stream, std::to_string(amplitude(random)));
        AddLine(stream, "##DataEnd");
        ++stream.pings;
    }
    return stream;
}

void RunStream(benchmark::State& state, int samples, const char* range)
{
    // The stream is built before the timed loop, so its generation is not measured.
    const Stream stream = EchosounderStream(samples, range);
    CVessaDlg dlg;
    dlg.ShowReadoutLabels();
    dlg.Connection().SetConnected(1);
    dlg.Log().SetActive(false);
    for (auto _ : state) {
        // Each line is put into the intake and processed at once, before the next one is put.
        for (const auto& [offset, length] : stream.lines) {
            dlg.Intake().PutLine(std::string_view(stream.bytes).substr(offset, length));
            dlg.ProcessLine();
        }
    }
    dlg.Connection().SetConnected(0);
    // One iteration of the 1000-sample stream is ten pings of 20 header lines, two markers and
    // 1000 sample lines.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(stream.bytes.size()));
    // kIsRate divides the count, ten pings per iteration, by the measured time, giving pings per
    // second.
    state.counters["pings/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * stream.pings,
                           benchmark::Counter::kIsRate);
}

void BM_ProcessLine_1000Samples(benchmark::State& state) { RunStream(state, 1000, "10"); }
void BM_ProcessLine_7500Samples(benchmark::State& state) { RunStream(state, 7500, "50"); }

}  // namespace

BENCHMARK(BM_ProcessLine_1000Samples)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessLine_7500Samples)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunBenchmarksOffscreen(argc, argv);
}
