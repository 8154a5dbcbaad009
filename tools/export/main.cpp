// pelagrix-export: converts data logs of the Pelagrix program into a pings
// table (CSV), a samples table, a GPS track (GeoJSON, GPX) and echogram
// images (PNG). Every input is converted on its own: a bad one is reported
// on stderr and the others still run; the exit status is 0 only when every
// input was converted.

#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "ProgressLine.h"
#include "display/Palette.h"
#include "export/ExportJob.h"
#include "platform/Version.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

class StderrObserver : public ExportObserver {
public:
    StderrObserver(bool progress) : m_Progress(stderr), m_ShowProgress(progress) {}

    void Problem(const std::string& input, int64_t offset, const std::string& text) override
    {
        m_Progress.Clear();
        if (offset >= 0)
            std::fprintf(stderr, "pelagrix-export: %s: byte %lld: %s\n", input.c_str(),
                         static_cast<long long>(offset), text.c_str());
        else
            std::fprintf(stderr, "pelagrix-export: %s: %s\n", input.c_str(), text.c_str());
    }
    bool Progress(const std::string&, int64_t done, int64_t total, int pass, int passes) override
    {
        if (m_ShowProgress)
            m_Progress.Update(done, total, pass, passes);
        return true;
    }
    ProgressLine& Line() { return m_Progress; }

private:
    ProgressLine m_Progress;
    bool m_ShowProgress;
};

std::string Local8(const QString& text)
{
    return text.toLocal8Bit().toStdString();
}

// Qt's own notices (such as a missing runtime folder of the off-screen
// platform) are not the user's business; real errors still show.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "pelagrix-export: %s\n", text.toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char* argv[])
{
    // Images are drawn off-screen; the tool never opens a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietQtMessages);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName("pelagrix-export");
    QGuiApplication::setApplicationVersion(kPelagrixVersion);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Converts Pelagrix data logs into NAME.pings.csv (one row per ping), "
        "NAME.track.geojson (GPS track) and, on request, NAME.samples.csv, "
        "NAME.track.gpx and NAME.echogram.png.");
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption samples("samples", "Also write NAME.samples.csv: ping number, then its samples.");
    const QCommandLineOption gpx("gpx", "Write the track as GPX 1.1 (NAME.track.gpx) instead of GeoJSON.");
    const QCommandLineOption geojson("geojson", "Write the GeoJSON track too when --gpx is given.");
    const QCommandLineOption png("png", "Also write the echogram as NAME.echogram.png (tiles of at most 8000 pings).");
    const QCommandLineOption palette(
        "palette", "Palette of the image: rainbow-black (default), rainbow-white, gray, gray-inverse.",
        "name", "rainbow-black");
    const QCommandLineOption scale("scale", "Amplitude scale of the image: db (default) or linear.",
                                   "scale", "db");
    const QCommandLineOption mean("mean", "Image pixels show the mean of their depth span, not the maximum.");
    const QCommandLineOption height("height", "Image height in pixels (default 488).", "pixels", "488");
    const QCommandLineOption simple("simple-altimeter",
                                    "Read plain number lines as simple altimeter pings (found out from the file when not given).");
    const QCommandLineOption out("out", "Write the outputs into DIR instead of beside each input.", "dir");
    const QCommandLineOption quiet("quiet", "No progress line.");
    for (const QCommandLineOption* o : {&samples, &gpx, &geojson, &png, &palette, &scale, &mean,
                                        &height, &simple, &out, &quiet})
        parser.addOption(*o);
    parser.addPositionalArgument("LOG", "Data log files to convert.", "LOG...");
    parser.process(app);

    const QStringList inputs = parser.positionalArguments();
    if (inputs.isEmpty()) {
        std::fprintf(stderr, "pelagrix-export: no data log given (see --help)\n");
        return kExitUsage;
    }

    ExportOptions options;
    options.samplesCsv = parser.isSet(samples);
    options.gpx = parser.isSet(gpx);
    options.geojson = !options.gpx || parser.isSet(geojson);
    options.png = parser.isSet(png);
    options.outDir = parser.isSet(out) ? Local8(parser.value(out)) : std::string();
    options.simpleAltimeter = parser.isSet(simple) ? 1 : -1;
    options.pngStyle.meanMode = parser.isSet(mean);

    const QString paletteName = parser.value(palette).toLower();
    if (paletteName == "rainbow-black" || paletteName == "rainbow")
        options.pngStyle.paletteChoice = kRainbowBlack;
    else if (paletteName == "rainbow-white")
        options.pngStyle.paletteChoice = kRainbowWhite;
    else if (paletteName == "gray" || paletteName == "grey")
        options.pngStyle.paletteChoice = kGray;
    else if (paletteName == "gray-inverse" || paletteName == "grey-inverse")
        options.pngStyle.paletteChoice = kGrayInverse;
    else {
        std::fprintf(stderr, "pelagrix-export: unknown palette \"%s\"\n", Local8(paletteName).c_str());
        return kExitUsage;
    }
    const QString scaleName = parser.value(scale).toLower();
    if (scaleName != "db" && scaleName != "linear") {
        std::fprintf(stderr, "pelagrix-export: unknown scale \"%s\"\n", Local8(scaleName).c_str());
        return kExitUsage;
    }
    options.pngStyle.linear = scaleName == "linear";
    bool heightOk = false;
    const int pixels = parser.value(height).toInt(&heightOk);
    if (!heightOk || pixels < 100 || pixels > 16000) {
        std::fprintf(stderr, "pelagrix-export: --height wants 100 to 16000 pixels\n");
        return kExitUsage;
    }
    options.pngStyle.height = pixels;

    StderrObserver observer(!parser.isSet(quiet) && ::isatty(STDERR_FILENO) == 1);
    int failed = 0;
    for (const QString& input : inputs) {
        const std::string path = Local8(input);
        observer.Line().Start(path);
        const ExportResult result = ExportDataLog(path, options, observer);
        observer.Line().Clear();
        if (!result.ok) {
            ++failed;
            std::fprintf(stderr, "pelagrix-export: %s: not converted: %s\n", path.c_str(),
                         result.error.c_str());
        } else if (!parser.isSet(quiet)) {
            std::fprintf(stderr, "pelagrix-export: %s: %lld pings\n", path.c_str(),
                         static_cast<long long>(result.pings));
        }
    }
    return failed == 0 ? kExitOk : kExitFailed;
}
