// Draws the composed echogram display from a synthetic multi-ping stream and
// saves it as a PNG, without a screen:
//
//   pelagrix-echogram-png [options] [file.png]
//
// Options: --linear (linear scale, default dB), --mean (mean of each span,
// default maximum), --palette <text> (Color Palette text, default
// "Rainbow (Black Background)"), --range <text> (Range text, default
// "Auto Range"), --pings <n> (default 800), --help, --version. The file
// defaults to echogram.png in the current folder.
//
// The stream: 20 m range, 2000 samples of 10 mm per ping; a surface band, a
// drifting fish school, a seabed rising and falling between 12 and 16 m with
// its echo tail, and noise. Rows are filled the way the ping processor fills
// them: slot 0 holds the 0 of the start line, the samples follow.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "display/DisplayArea.h"
#include "display/DisplayFonts.h"
#include "display/DisplaySettings.h"
#include "display/EchogramView.h"
#include "intake/DeviceParams.h"
#include "intake/PingStore.h"
#include "platform/Version.h"

namespace {

constexpr const char kUsage[] =
    "usage: pelagrix-echogram-png [--linear] [--mean] [--palette text] [--range text]\n"
    "                             [--pings n] [file.png]\n"
    "Draws the echogram display of a synthetic echosounder stream into a PNG file\n"
    "(default echogram.png).\n"
    "  --linear        linear amplitude scale (default dB)\n"
    "  --mean          mean amplitude of each span (default maximum)\n"
    "  --palette text  colour palette (default \"Rainbow (Black Background)\")\n"
    "  --range text    display range (default \"Auto Range\")\n"
    "  --pings n       number of pings drawn (default 800)\n"
    "  --help          show this help and exit\n"
    "  --version       show the version and exit\n";

constexpr int kSamples = 2000;
constexpr float kSampleMm = 10.0f;

float SeabedMetres(int ping)
{
    return 14.0f + 2.0f * std::sin(static_cast<float>(ping) * 0.012f) +
           0.4f * std::sin(static_cast<float>(ping) * 0.07f);
}

// One ping of the stream into its row; returns the seabed depth in mm.
float FillPing(PingStore& store, int ping, std::mt19937& random)
{
    std::normal_distribution<float> noise(0.0f, 2.5f);
    int32_t* row = store.Rows()[ping % kPingRowsInUse];
    const float bottomMm = SeabedMetres(ping) * 1000.0f;
    const int bottom = static_cast<int>(bottomMm / kSampleMm);
    const float schoolCentre = 700.0f + 120.0f * std::sin(static_cast<float>(ping) * 0.02f);
    const bool schoolHere = (ping / 150) % 2 == 1;
    row[0] = 0;
    for (int s = 1; s <= kSamples; ++s) {
        float v = 1.0f + std::fabs(noise(random));
        if (s < 60)
            v += 900.0f * std::exp(-static_cast<float>(s) / 18.0f);  // transmit ring-down
        if (schoolHere) {
            const float d = (static_cast<float>(s) - schoolCentre) / 35.0f;
            v += 420.0f * std::exp(-d * d) * (0.6f + 0.4f * std::sin(static_cast<float>(s + ping)));
        }
        if (s >= bottom) {
            const float depth = static_cast<float>(s - bottom);
            v += 1023.0f * std::exp(-depth / 25.0f) + 160.0f * std::exp(-depth / 180.0f);
        }
        row[s] = std::min(1023, static_cast<int32_t>(v));
    }
    store.MarkRowWritten(ping % kPingRowsInUse);
    return bottomMm;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    std::string output = "echogram.png";
    std::string palette = "Rainbow (Black Background)";
    std::string range = "Auto Range";
    bool linear = false;
    bool mean = false;
    int pings = 800;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--version") {
            std::printf("pelagrix-echogram-png %s\n", kPelagrixVersion);
            return 0;
        } else if (arg == "--linear")
            linear = true;
        else if (arg == "--mean")
            mean = true;
        else if (arg == "--palette" && i + 1 < argc)
            palette = argv[++i];
        else if (arg == "--range" && i + 1 < argc)
            range = argv[++i];
        else if (arg == "--pings" && i + 1 < argc)
            pings = std::max(1, std::atoi(argv[++i]));
        else if (!arg.empty() && arg[0] != '-')
            output = arg;
        else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }

    // The display as the main window draws it, with the texts of its four
    // display lists and the fonts it sets up at start-up.
    EchogramView view(kDisplayWidth, kDisplayHeight);
    view.SetFonts(DisplayStatusFont(), DisplayLabelFont());
    view.Apply(DisplaySettingsFromTexts(range, linear ? "Linear Scale" : "dB Scale",
                                        mean ? "Mean Amplitude" : "Max  Amplitude", palette));
    view.BuildPalette();

    DeviceParamsRecord params{};
    params.Range_mm = 20000;
    params.NSamples = kSamples;
    params.Resolution = kSampleMm;
    params.Threshold = 30;
    params.Temperature = 9.87f;
    params.Pitch_deg = 1.2f;
    params.Roll_deg = -0.4f;
    std::snprintf(params.TimeLocal, sizeof params.TimeLocal, "#TimeLocal  20240611 14:03:27.41\r\n");

    PingStore store;
    std::mt19937 random(2024);
    int32_t lastPing = 0;
    for (int ping = 0; ping < pings; ++ping) {
        params.Altitude_mm = FillPing(store, ping, random);
        ++lastPing;
    }

    view.RenderEchogram(store, lastPing, params);
    QImage shown(kDisplayWidth, kDisplayHeight, QImage::Format_RGB32);
    {
        QPainter painter(&shown);
        view.Compose(painter, params);
    }
    if (!shown.save(QString::fromLocal8Bit(output.c_str()), "PNG")) {
        std::fprintf(stderr, "pelagrix-echogram-png: cannot save %s\n", output.c_str());
        return 1;
    }
    std::printf("%s\n", output.c_str());
    return 0;
}
