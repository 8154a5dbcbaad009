// The depth-map survey after its logs are read: one million soundings
// (lawnmower lines 10 m apart over a 2 km × 1 km harbour) through the
// projection, the 2 m grid, 1 m contours, hill shading, the picture and the
// files. Reported: time per survey and the process's peak resident memory.
// Goal: under 3 s and 300 MB.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "OffscreenBenchmarkMain.h"
#include "SurveyScene.h"
#include "survey/Survey.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t kSoundings = 1'000'000;

std::vector<Sounding> HarbourSoundings(SoundingCounts& counts)
{
    sim::LocalFrame frame;
    sim::LinePlan plan;
    plan.length = 2000;
    plan.spacing = 10;
    plan.lines = 101;
    const double step = plan.PathLength() / kSoundings;
    std::vector<Sounding> soundings;
    soundings.reserve(kSoundings);
    for (int64_t i = 0; i < kSoundings; ++i) {
        double east, north;
        plan.At(i * step, east, north);
        Sounding s;
        s.t = 1797163200.0 + i * 0.2;
        frame.ToGeo(east, north, s.latitude, s.longitude);
        // The README's harbour, stretched over the larger area.
        s.depth = sim::HarbourFloor(east * 0.2, north * 0.3);
        s.log = static_cast<int32_t>(i / (kSoundings / 4));
        s.ping = i % (kSoundings / 4) + 1;
        s.rejected = i % 5000 == 0;
        counts.spikes += s.rejected;
        soundings.push_back(s);
    }
    counts.pings = counts.soundings = kSoundings;
    return soundings;
}

void BM_SurveyOfAMillionSoundings(benchmark::State& state)
{
    SoundingCounts counts;
    std::vector<Sounding> soundings = HarbourSoundings(counts);
    const fs::path dir =
        fs::temp_directory_path() / ("pelagrix-survey-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    SurveyOptions options;
    options.name = "harbour";
    options.cell = 2.0;
    options.contourStep = 1.0;
    options.outDir = dir.string();
    const std::vector<std::string> logs{"a.log", "b.log", "c.log", "d.log"};
    SurveyResult result;
    for (auto _ : state) {
        result = WriteSurvey(options, logs, soundings, counts);
        if (!result.ok) {
            state.SkipWithError(result.error.c_str());
            break;
        }
    }
    fs::remove_all(dir);
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["soundings"] = static_cast<double>(kSoundings);
    state.counters["cells"] = static_cast<double>(result.grid.cols) * result.grid.rows;
    state.counters["filled"] = static_cast<double>(result.filledCells);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_SurveyOfAMillionSoundings)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksOffscreen(argc, argv);
}
