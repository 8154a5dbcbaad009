// The program's own export entries of the window's context menu: the
// composed display saved as a PNG image, a data log converted by the
// exporter (tables, track and echogram image beside the log), and data logs
// made into one depth map, each with a progress window that can be
// cancelled.

#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QSaveFile>

#include "app/CVessaDlg.h"
#include "app/DepthMapGrid.h"
#include "app/DepthMapSettings.h"
#include "device/NumberText.h"
#include "display/Palette.h"
#include "export/ExportJob.h"
#include "survey/Survey.h"
#include "playback/FileFilter.h"
#include "platform/Text.h"
#include "ui/ControlTable.h"
#include "platform/ProgramNames.h"

namespace {

constexpr const char* kTitle = kMessageBoxTitle;
constexpr size_t kProblemLinesShown = 20;

bool EndsWithPng(const std::string& path)
{
    if (path.size() < 4)
        return false;
    std::string end = path.substr(path.size() - 4);
    for (char& c : end)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return end == ".png";
}

// Progress into the operator's progress window; problems kept for the
// console pane.
class WindowObserver : public ExportObserver {
public:
    WindowObserver(OperatorDialogs& dialogs, std::string name, std::string title = "Export data log")
        : m_Dialogs(dialogs), m_Name(std::move(name)), m_Title(std::move(title))
    {
    }
    void Problem(const std::string&, int64_t offset, const std::string& text) override
    {
        if (offset >= 0)
            problems.push_back("byte " + std::to_string(offset) + ": " + text);
        else
            problems.push_back(text);
    }
    bool Progress(const std::string&, int64_t done, int64_t total, int pass, int passes) override
    {
        const double share = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
        const int percent = static_cast<int>(100.0 * ((pass - 1) + share) / passes);
        return m_Dialogs.ShowProgress(m_Title, "Exporting " + m_Name, percent);
    }
    std::vector<std::string> problems;

private:
    OperatorDialogs& m_Dialogs;
    std::string m_Name;
    std::string m_Title;
};

// How an export ended, in the console's words and the error box's.
struct Outcome {
    bool cancelled = false;
    bool ok = false;
    std::string failedLine;  // the console line of a failure
    std::string errorBox;    // the message box of a failure
    std::string doneLine;    // the console line of success, before the files
    const std::vector<std::string>& written;
};

// The first problems, then the end: cancelled, failed (console line and
// message box) or done with the files written. 1 when done, else 0.
int ReportOutcome(CVessaDlg& dlg, OperatorDialogs& dialogs, const WindowObserver& observer,
                  const Outcome& outcome)
{
    for (size_t i = 0; i < observer.problems.size() && i < kProblemLinesShown; ++i)
        dlg.ConsoleAppend(">>   " + observer.problems[i] + "\r\n");
    if (outcome.cancelled) {
        dlg.ConsoleAppend(">> Export cancelled\r\n");
        return 0;
    }
    if (!outcome.ok) {
        dlg.ConsoleAppend(outcome.failedLine + "\r\n");
        dialogs.Message(kTitle, outcome.errorBox);
        return 0;
    }
    dlg.ConsoleAppend(outcome.doneLine + "\r\n");
    for (const std::string& file : outcome.written)
        dlg.ConsoleAppend("   " + file + "\r\n");
    return 1;
}

// A file's name without its folder and last extension.
std::string Stem(const std::string& path)
{
    std::string name = path.substr(path.rfind('/') + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

}  // namespace

QImage CVessaDlg::ComposedDisplay()
{
    QImage image(m_Echogram.Width(), m_Echogram.Height(), QImage::Format_RGB32);
    QPainter painter(&image);
    PaintDisplay(painter);
    return image;
}

int CVessaDlg::SaveEchogramImage()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char name[64];
    std::strftime(name, sizeof name, "echogram_%Y%m%d_%H%M%S.png", &local);
    std::optional<std::string> path =
        m_Dialogs->SaveFileName("Save echogram image", "PNG image (*.png);;All (*)", m_Session.Log().DataFolder() + name);
    if (!path || path->empty())
        return -1;
    if (!EndsWithPng(*path))
        *path += ".png";

    const QImage image = ComposedDisplay();
    QSaveFile file(ToQt(*path));
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        m_Dialogs->Message(kTitle, "Save echogram image Error\n" + *path + "\n" +
                                       FromQt(file.errorString()));
        return 0;
    }
    ConsoleAppend(">> Echogram image saved: " + *path + "\r\n");
    return 1;
}

int CVessaDlg::ExportDataLogFile()
{
    if (m_Session.Playback().Running()) {
        m_Dialogs->Message(kTitle, "A data log file is playing.\nStop the playback before exporting.");
        return -1;
    }
    const std::optional<std::string> chosen =
        m_Dialogs->OpenFileName("Export data log", QtFileFilter(kDataLogFilter), m_Session.Log().DataFolder());
    if (!chosen || chosen->empty())
        return -1;
    const std::string& input = *chosen;

    // The image in the display's current palette, scale and output mode.
    ExportOptions options;
    options.png = true;
    options.pngStyle.paletteChoice =
        PaletteChoiceFromText(ControlText(Id::ColorPalette), m_Echogram.PaletteChoice());
    options.pngStyle.linear = ControlText(Id::DataScale).find("Linear") != std::string::npos;
    options.pngStyle.meanMode = ControlText(Id::DataOutput).find("Mean") != std::string::npos;

    ConsoleAppend(">> Export data log: " + input + "\r\n");
    WindowObserver observer(*m_Dialogs, input.substr(input.rfind('/') + 1));
    observer.Progress(input, 0, 1, 1, 1);
    const ExportResult result = ExportDataLog(input, options, observer);
    m_Dialogs->EndProgress();

    return ReportOutcome(*this, *m_Dialogs, observer,
                         {result.cancelled, result.ok, ">> Export failed: " + result.error,
                          "Export data log Error\n" + input + "\n" + result.error,
                          ">> Exported " + std::to_string(result.pings) + " pings:", result.written});
}

int CVessaDlg::ExportDepthMap()
{
    if (m_Session.Playback().Running()) {
        m_Dialogs->Message(kTitle, "A data log file is playing.\nStop the playback before exporting.");
        return -1;
    }
    const std::vector<std::string> logs = m_Dialogs->OpenFileNames(
        "Export depth map: the survey's data logs", QtFileFilter(kDataLogFilter), m_Session.Log().DataFolder());
    if (logs.empty())
        return -1;

    // The order, tide and sound speed, as last time unless changed.
    const std::optional<DepthMapChoices> choices = m_Dialogs->AskDepthMapChoices(LoadDepthMapChoices());
    if (!choices)
        return -1;
    StoreDepthMapChoices(*choices);

    // Beside the first log, named after it.
    SurveyOptions options;
    options.name = Stem(logs.front()) + (logs.size() > 1 ? "-survey" : "");
    const size_t slash = logs.front().rfind('/');
    options.outDir = slash == std::string::npos ? std::string(".") : logs.front().substr(0, slash);
    options.automaticCell = true;
    options.order = choices->order;
    options.tideFile = choices->tideFile;
    if (const std::optional<double> speed = ReadSoundSpeedText(choices->soundSpeed).metresPerSecond)
        options.soundSpeed = *speed;

    ConsoleAppend(">> Export depth map: " + std::to_string(logs.size()) + " data log" +
                  (logs.size() > 1 ? "s" : "") + ", " + logs.front() +
                  (logs.size() > 1 ? " ..." : "") + "\r\n");
    WindowObserver observer(*m_Dialogs, options.name, "Export depth map");
    observer.Progress(logs.front(), 0, 1, 1, 1);
    // The cell and fill follow the spacing of the survey lines, so the map
    // has no empty stripes between them. Logs that cannot be measured are
    // told by the survey itself.
    std::string unmeasured;
    bool cancelled = false;
    const DepthMapGrid grid = GridForLogs(logs, observer, unmeasured, cancelled);
    if (cancelled) {
        m_Dialogs->EndProgress();
        ConsoleAppend(">> Export cancelled\r\n");
        return 0;
    }
    if (unmeasured.empty()) {
        options.automaticCell = false;
        options.cell = grid.cell;
        options.fill = grid.fill;
        if (std::isfinite(grid.spacing))
            ConsoleAppend(">>   lines " + FormatFixed(grid.spacing, 1) + " m apart: cells of " +
                          FormatFixed(grid.cell, grid.cell < 1.0 ? 1 : 0) + " m, filled " +
                          FormatFixed(grid.fill, 1) + " m around the soundings\r\n");
    }
    const SurveyResult result = RunSurvey(options, logs, observer);
    m_Dialogs->EndProgress();

    return ReportOutcome(*this, *m_Dialogs, observer,
                         {result.cancelled, result.ok, ">> Depth map not made: " + result.error,
                          "Export depth map Error\n" + result.error, ">> " + result.summary,
                          result.written});
}
