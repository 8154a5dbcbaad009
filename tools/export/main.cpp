// pelagrix-export: converts data logs of the Pelagrix program into a pings
// table (CSV), a samples table, a GPS track (GeoJSON, GPX) and echogram
// images (PNG). Every input is converted on its own: a bad one is reported
// on stderr and the others still run; the exit status is 0 only when every
// input was converted. Before the first is converted, the outputs of all
// are checked against the inputs and against each other.

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "Arguments.h"
#include "ProgressLine.h"
#include "SurveyCommand.h"
#include "display/Palette.h"
#include "export/ExportJob.h"
#include "export/OutputPlan.h"
#include "export/TemporaryOutputs.h"
#include "platform/TerminalText.h"
#include "platform/Version.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// One line on stderr; names and texts from outside are escaped.
void Say(const std::string& subject, const std::string& text)
{
    std::fprintf(stderr, "pelagrix-export: %s: %s\n", TerminalText(subject).c_str(),
                 TerminalText(text).c_str());
}

class StderrObserver : public ExportObserver {
public:
    StderrObserver(bool progress) : m_Progress(stderr), m_ShowProgress(progress) {}

    void Problem(const std::string& input, int64_t offset, const std::string& text) override
    {
        m_Progress.Clear();
        if (offset >= 0)
            Say(input, "byte " + std::to_string(offset) + ": " + text);
        else
            Say(input, text);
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

// Qt's own notices (such as a missing runtime folder of the off-screen
// platform) are not the user's business; real errors still show.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "pelagrix-export: %s\n", text.toLocal8Bit().constData());
}

int Usage(const std::string& text)
{
    std::fprintf(stderr, "pelagrix-export: %s (see --help)\n", TerminalText(text).c_str());
    return kExitUsage;
}

}  // namespace

int main(int argc, char* argv[])
{
    // The arguments as bytes, before Qt sees any of them: Qt gets only the
    // program name, so it neither decodes nor takes away a file name.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    // Ctrl-C, a kill or a hang-up leaves no half-written temporary file.
    RemoveTemporaryOutputsOnSignals();
    const ExportArguments a = ParseExportArguments(args);
    if (!a.error.empty())
        return Usage(a.error);
    if (a.help) {
        std::fputs(ExportHelpText().c_str(), stdout);
        return kExitOk;
    }
    if (a.version) {
        std::printf("pelagrix-export %s\n", kPelagrixVersion);
        return kExitOk;
    }
    if (a.logs.empty()) {
        std::fprintf(stderr, "pelagrix-export: no data log given (see --help)\n");
        return kExitUsage;
    }
    if (const std::string problem = SurveyArgumentsProblem(a); !problem.empty())
        return Usage(problem);

    ExportOptions options;
    options.samplesCsv = a.samples;
    options.gpx = a.gpx;
    options.geojson = !a.gpx || a.geojson;
    options.png = a.png;
    options.outDir = a.out;
    options.simpleAltimeter = a.simpleAltimeter ? 1 : -1;
    options.pngStyle.meanMode = a.mean;

    std::string paletteName = a.palette;
    for (char& c : paletteName)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (paletteName == "rainbow-black" || paletteName == "rainbow")
        options.pngStyle.paletteChoice = kRainbowBlack;
    else if (paletteName == "rainbow-white")
        options.pngStyle.paletteChoice = kRainbowWhite;
    else if (paletteName == "gray" || paletteName == "grey")
        options.pngStyle.paletteChoice = kGray;
    else if (paletteName == "gray-inverse" || paletteName == "grey-inverse")
        options.pngStyle.paletteChoice = kGrayInverse;
    else
        return Usage("unknown palette \"" + a.palette + "\"");
    std::string scaleName = a.scale;
    for (char& c : scaleName)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (scaleName != "db" && scaleName != "linear")
        return Usage("unknown scale \"" + a.scale + "\"");
    options.pngStyle.linear = scaleName == "linear";
    char* end = nullptr;
    const long pixels = std::strtol(a.height.c_str(), &end, 10);
    if (a.height.empty() || *end != '\0' || pixels < 100 || pixels > 16000)
        return Usage("--height wants 100 to 16000 pixels");
    options.pngStyle.height = static_cast<int>(pixels);
    if (a.outGiven) {
        if (a.out.empty())
            return Usage("--out wants a folder");
        const std::string problem = OutputFolderProblem(a.out);
        if (!problem.empty()) {
            Say("--out " + a.out, problem);
            return kExitUsage;
        }
    }

    // Images are drawn off-screen; the tool never opens a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietQtMessages);
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    if (a.surveyGiven)
        return RunSurveyCommand(a);

    const std::vector<std::string> verdicts = PlanOutputs(a.logs, options.Choice());
    options.protect = ProtectInputs(a.logs);
    StderrObserver observer(!a.quiet && ::isatty(STDERR_FILENO) == 1);
    int failed = 0;
    for (size_t i = 0; i < a.logs.size(); ++i) {
        const std::string& path = a.logs[i];
        if (!verdicts[i].empty()) {
            ++failed;
            Say(path, "not converted: " + verdicts[i]);
            continue;
        }
        observer.Line().Start(TerminalText(path));
        const ExportResult result = ExportDataLog(path, options, observer);
        observer.Line().Clear();
        if (!result.ok) {
            ++failed;
            Say(path, "not converted: " + result.error);
            continue;
        }
        ProtectOutputs(options.protect, result.written, path);
        if (!a.quiet)
            Say(path, ConvertedText(result));
    }
    return failed == 0 ? kExitOk : kExitFailed;
}
