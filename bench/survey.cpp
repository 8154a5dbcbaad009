// The depth-map survey after its logs are read: one million soundings
// (lawnmower lines 10 m apart over a 2 km × 1 km harbour) through the
// projection, the 2 m grid, 1 m contours, hill shading, the picture and the
// files. Reported: time per survey and the process's peak resident memory.
// Goal: under 3 s and 300 MB.
//
// The whole survey from data logs (read, reduced by draft, sound speed and a
// tide, spike filter, grid, QC and every file), each run in a child process
// so its own peak memory is measured: 10^6 soundings side by side with
// `gdal_grid -a linear` on the soundings table the same run wrote (goal: at
// most half its time, at most 300 MB), and 10^7 soundings from generated
// logs (goal: at most 2 GB; the time is reported).

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "OffscreenBenchmarkMain.h"
#include "SurveyScene.h"
#include "export/ExportJob.h"
#include "survey/Survey.h"
#include "intake/RecordTime.h"

#include <gdal.h>
#include <fcntl.h>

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
        // The survey releases the soundings it is given: made again each time.
        if (soundings.empty()) {
            state.PauseTiming();
            counts = SoundingCounts();
            soundings = HarbourSoundings(counts);
            state.ResumeTiming();
        }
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

// A run in a child process: its wall time and its own peak resident memory.
struct ChildRun {
    bool ok = false;
    double seconds = 0;
    double cpuSeconds = 0;  // user and system
    double peakMB = 0;
};

ChildRun Waited(pid_t pid, std::chrono::steady_clock::time_point start)
{
    ChildRun run;
    int status = 0;
    struct rusage usage {};
    if (pid > 0 && ::wait4(pid, &status, 0, &usage) == pid) {
        run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        run.peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
        run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run;
}

class QuietObserver : public ExportObserver {
public:
    void Problem(const std::string&, int64_t, const std::string& text) override
    {
        std::fprintf(stderr, "survey: %s\n", text.c_str());
    }
};

// RunSurvey in a forked child; the child's exit status says whether it made
// the survey (the parent reads its files).
ChildRun SurveyInChild(const SurveyOptions& options, const std::vector<std::string>& logs)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        QuietObserver observer;
        const SurveyResult result = RunSurvey(options, logs, observer);
        if (!result.ok)
            std::fprintf(stderr, "survey: %s\n", result.error.c_str());
        else
            std::fprintf(stderr, "%s\n", result.summary.c_str());
        ::_exit(result.ok ? 0 : 1);
    }
    return Waited(pid, start);
}

ChildRun ProgramRun(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return Waited(pid, start);
}

// Lawnmower logs over a harbour with `pings` pings in `logs` logs written to
// `dir`, a tide rising over the survey, the instrument assuming 1500 m/s in
// 1480 m/s water and a transducer 0.5 m down; returns the logs' paths.
std::vector<std::string> HarbourLogs(const fs::path& dir, int64_t pings, int logs,
                                     sim::LinePlan plan)
{
    sim::SurveyLogSetup setup;
    setup.plan = plan;
    setup.floor = [](double east, double north) {
        return sim::HarbourFloor(east * 0.2, north * 0.3) + 0.5;
    };
    setup.draft = 0.5;
    setup.noise = 0.03;
    setup.soundSpeed = 1480.0;
    setup.instrumentSoundSpeed = 1500;
    setup.waterLevel = [](double t) { return 0.5 + t / 1.0e6; };
    // The boat's speed that makes `pings` pings of the whole path.
    setup.plan.speed = plan.PathLength() / (static_cast<double>(pings) * setup.pingInterval);
    const double seconds = setup.plan.PathLength() / setup.plan.speed;
    std::vector<std::string> paths;
    for (int i = 0; i < logs; ++i) {
        setup.fromSecond = seconds * i / logs;
        setup.toSecond = seconds * (i + 1) / logs - 0.1;
        setup.seed = static_cast<uint64_t>(i + 1);
        // A few spikes in each log for the filter.
        setup.spikes.clear();
        for (int k = 1; k <= 20; ++k)
            setup.spikes.emplace_back(static_cast<int64_t>(setup.fromSecond / setup.pingInterval) +
                                          k * 997,
                                      -3.0);
        paths.push_back((dir / ("harbour" + std::to_string(i + 1) + ".log")).string());
        std::ofstream(paths.back(), std::ios::binary) << sim::SurveyLogText(setup);
    }
    // The tide over the whole survey and a minute on either side.
    std::ofstream tide(dir / "tide.csv", std::ios::binary);
    tide << "time_utc,level_m\n2026-12-13T11:59:00Z,"
         << 0.5 - 60.0 / 1.0e6 << "\n";
    const double end = 1797163200.0 + seconds + 60.0;
    const RecordTime last = RecordTimeAt(end);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ,%.6f\n", last.year,
                  last.month, last.day, last.hour, last.minute, last.second,
                  0.5 + (seconds + 60.0) / 1.0e6);
    tide << text;
    return paths;
}

SurveyOptions HarbourOptions(const fs::path& dir, double cell)
{
    SurveyOptions options;
    options.name = "harbour";
    options.cell = cell;
    options.contourStep = 1.0;
    options.draft = 0.5;
    options.soundSpeed = 1480.0;
    options.tideFile = (dir / "tide.csv").string();
    options.outDir = dir.string();
    return options;
}

fs::path BenchFolder(const char* what)
{
    const fs::path dir = fs::temp_directory_path() /
                         ("pelagrix-survey-bench-" + std::string(what) + "-" +
                          std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

void BM_SurveyFromLogsBesideGdalGrid(benchmark::State& state)
{
    GDALAllRegister();
    const fs::path dir = BenchFolder("logs");
    sim::LinePlan plan;
    plan.length = 2000;
    plan.spacing = 10;
    plan.lines = 101;
    const std::vector<std::string> logs = HarbourLogs(dir, kSoundings, 4, plan);
    const SurveyOptions options = HarbourOptions(dir, 2.0);
    ChildRun ours, gdal;
    double sumOurs = 0, sumGdal = 0, cpuOurs = 0, cpuGdal = 0, peakOurs = 0, peakGdal = 0;
    for (auto _ : state) {
        fs::remove(dir / "gdal_grid.tif");
        ours = SurveyInChild(options, logs);
        if (!ours.ok) {
            state.SkipWithError("the survey failed");
            break;
        }
        // gdal_grid on the soundings the survey wrote, onto the same grid (a
        // virtual layer makes the table's columns the points).
        std::ofstream(dir / "soundings.vrt", std::ios::binary)
            << "<OGRVRTDataSource><OGRVRTLayer name=\"soundings\"><SrcDataSource>"
            << (dir / "harbour.soundings.csv").string()
            << "</SrcDataSource><SrcLayer>harbour.soundings</SrcLayer><GeometryType>wkbPoint25D</GeometryType>"
               "<GeometryField encoding=\"PointFromColumns\" x=\"easting_m\" y=\"northing_m\" "
               "z=\"depth_m\"/></OGRVRTLayer></OGRVRTDataSource>\n";
        GDALDatasetH grid = GDALOpen((dir / "harbour.depth.tif").string().c_str(), GA_ReadOnly);
        if (!grid) {
            state.SkipWithError("no depth grid");
            break;
        }
        double t[6];
        GDALGetGeoTransform(grid, t);
        const int cols = GDALGetRasterXSize(grid), rows = GDALGetRasterYSize(grid);
        GDALClose(grid);
        const auto number = [](double v) {
            char text[40];
            std::snprintf(text, sizeof text, "%.3f", v);
            return std::string(text);
        };
        gdal = ProgramRun({"gdal_grid", "-q", "-l", "soundings", "-a",
                           "linear:radius=6:nodata=-9999", "-txe", number(t[0]),
                           number(t[0] + cols * t[1]), "-tye", number(t[3]),
                           number(t[3] + rows * t[5]), "-outsize", std::to_string(cols),
                           std::to_string(rows), "-ot", "Float32", "-of", "GTiff",
                           (dir / "soundings.vrt").string(), (dir / "gdal_grid.tif").string()});
        if (!gdal.ok || !fs::exists(dir / "gdal_grid.tif")) {
            state.SkipWithError("gdal_grid failed");
            break;
        }
        state.SetIterationTime(ours.seconds);
        sumOurs += ours.seconds;
        sumGdal += gdal.seconds;
        cpuOurs += ours.cpuSeconds;
        cpuGdal += gdal.cpuSeconds;
        peakOurs = std::max(peakOurs, ours.peakMB);
        peakGdal = std::max(peakGdal, gdal.peakMB);
    }
    fs::remove_all(dir);
    const double n = static_cast<double>(state.iterations());
    state.counters["soundings"] = static_cast<double>(kSoundings);
    state.counters["survey_s"] = sumOurs / n;
    state.counters["gdal_grid_s"] = sumGdal / n;
    state.counters["ratio"] = sumGdal > 0 ? sumOurs / sumGdal : 0.0;
    // On a loaded machine the processor time is the steadier comparison.
    state.counters["survey_cpu_s"] = cpuOurs / n;
    state.counters["gdal_grid_cpu_s"] = cpuGdal / n;
    state.counters["cpu_ratio"] = cpuGdal > 0 ? cpuOurs / cpuGdal : 0.0;
    state.counters["peak_MB"] = peakOurs;
    state.counters["gdal_grid_peak_MB"] = peakGdal;
}
BENCHMARK(BM_SurveyFromLogsBesideGdalGrid)->Unit(benchmark::kMillisecond)->UseManualTime()
    ->Iterations(3);

// Ten million soundings: lines 5 m apart over 4 km × 1 km in 20 logs.
void BM_SurveyOfTenMillionSoundingsFromLogs(benchmark::State& state)
{
    const fs::path dir = BenchFolder("large");
    sim::LinePlan plan;
    plan.length = 4000;
    plan.spacing = 5;
    plan.lines = 201;
    const int64_t pings = 10 * kSoundings;
    const std::vector<std::string> logs = HarbourLogs(dir, pings, 20, plan);
    const SurveyOptions options = HarbourOptions(dir, 1.0);
    ChildRun run;
    for (auto _ : state) {
        run = SurveyInChild(options, logs);
        if (!run.ok) {
            state.SkipWithError("the survey failed");
            break;
        }
        state.SetIterationTime(run.seconds);
    }
    fs::remove_all(dir);
    state.counters["soundings"] = static_cast<double>(pings);
    state.counters["survey_s"] = run.seconds;
    state.counters["survey_cpu_s"] = run.cpuSeconds;
    state.counters["peak_MB"] = run.peakMB;
}
BENCHMARK(BM_SurveyOfTenMillionSoundingsFromLogs)->Unit(benchmark::kMillisecond)
    ->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksOffscreen(argc, argv);
}
