// pelagrix-sim: a simulated Pelagrix instrument (and GPS receiver) on
// pseudo-terminals, for tests and demonstrations without hardware.

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "Simulator.h"
#include "SurveyScene.h"
#include "platform/Version.h"

namespace {

std::atomic<bool> g_stop{false};

void OnSignal(int) { g_stop.store(true); }

// The survey scene's log: lines 8 m apart over the harbour floor, centimetre
// noise on the altitude and a few false echoes for the spike filter.
int WriteSurveyLog(const sim::SimOptions& options)
{
    sim::SurveyLogSetup setup;
    setup.seed = options.seed.value_or(1);
    if (options.epoch)
        setup.startUtc = *options.epoch;
    setup.noise = 0.03;
    for (int64_t ping = 500; ping < 30000; ping += 2500)
        setup.spikes.emplace_back(ping, ping % 2 == 0 ? -4.0 : 3.0);
    const std::string text = sim::SurveyLogText(setup);
    std::FILE* out = std::fopen(options.surveyLog.c_str(), "wb");
    if (!out || std::fwrite(text.data(), 1, text.size(), out) != text.size() ||
        std::fclose(out) != 0) {
        std::fprintf(stderr, "pelagrix-sim: cannot write %s\n", options.surveyLog.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    std::string error;
    const auto options = sim::ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "pelagrix-sim: %s\n%s", error.c_str(), sim::SimUsage().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(sim::SimUsage().c_str(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("pelagrix-sim %s\n", kPelagrixVersion);
        return 0;
    }

    if (!options->surveyLog.empty())
        return WriteSurveyLog(*options);

    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    sim::Simulator simulator(*options);
    if (!simulator.Open(error)) {
        std::fprintf(stderr, "pelagrix-sim: %s\n", error.c_str());
        return 1;
    }
    // Machine-readable: the paths, then READY; flushed so a parent reading
    // our stdout through a pipe sees them at once.
    std::printf("DEVICE %s\n", simulator.DevicePath().c_str());
    if (options->gps)
        std::printf("GPS %s\n", simulator.GpsPath().c_str());
    std::printf("SEED %llu\nREADY\n", static_cast<unsigned long long>(simulator.Seed()));
    std::fflush(stdout);

    const int status = simulator.Run(g_stop);
    std::printf("HANGUP\n");
    std::fflush(stdout);
    return status;
}
