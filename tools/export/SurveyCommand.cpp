/*
 * Checks the arguments of survey mode and runs the survey. SurveyArgumentsProblem only checks that
 * each option belongs to the mode chosen. RunSurveyCommand then turns the option texts into
 * SurveyOptions, parsing every number with Metres, and checks them with SurveyOptionsProblem. It
 * hands the logs to RunSurvey with a SurveyObserver that reports problems and progress on stderr.
 * It returns 2 for bad usage, 1 for a survey not written and 0 otherwise.
 */
#include "SurveyCommand.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include <unistd.h>

#include "ProgressLine.h"
#include "platform/TerminalText.h"
#include "survey/Survey.h"

namespace {

// A whole argument as a decimal number; nothing when it is anything else.
std::optional<double> Metres(const std::string& text)
{
    // from_chars must consume the whole text. "12.5" gives 12.5, "12m" fails because parsing stops
    // at 'm', and "inf" or "nan" parse but fail isfinite. Negative numbers pass through to the
    // later checks.
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

void Say(const std::string& subject, const std::string& text)
{
    std::fprintf(stderr, "pelagrix-export: %s: %s\n", TerminalText(subject).c_str(),
                 TerminalText(text).c_str());
}

int Usage(const std::string& text)
{
    std::fprintf(stderr, "pelagrix-export: %s (see --help)\n", TerminalText(text).c_str());
    return 2;
}

// Clears the progress line before each problem message and when destroyed, so no message is
// printed over a half-drawn line. Since one observer serves every log, Progress restarts the line
// each time the input name changes.
class SurveyObserver : public ExportObserver {
public:
    explicit SurveyObserver(bool progress) : m_Line(stderr), m_ShowProgress(progress) {}
    ~SurveyObserver() override { m_Line.Clear(); }

    void Problem(const std::string& input, int64_t offset, const std::string& text) override
    {
        m_Line.Clear();
        // A negative offset prints the text without a byte position.
        Say(input, offset >= 0 ? "byte " + std::to_string(offset) + ": " + text : text);
    }
    bool Progress(const std::string& input, int64_t done, int64_t total, int pass,
                  int passes) override
    {
        if (!m_ShowProgress)
            return true;
        if (input != m_Input) {
            m_Line.Clear();
            m_Line.Start(TerminalText(input));
            m_Input = input;
        }
        m_Line.Update(done, total, pass, passes);
        return true;
    }
    void Done() { m_Line.Clear(); }

private:
    ProgressLine m_Line;
    bool m_ShowProgress;
    std::string m_Input;
};

}  // namespace

std::string SurveyArgumentsProblem(const ExportArguments& a)
{
    if (!a.surveyGiven) {
        if (!a.grid.empty())
            return "--grid is an option of --survey";
        if (!a.contours.empty())
            return "--contours is an option of --survey";
        if (!a.draft.empty())
            return "--draft is an option of --survey";
        if (!a.fill.empty())
            return "--fill is an option of --survey";
        if (!a.soundSpeed.empty())
            return "--sound-speed is an option of --survey";
        if (!a.tide.empty())
            return "--tide is an option of --survey";
        if (!a.gpsOffset.empty())
            return "--gps-offset is an option of --survey";
        if (!a.order.empty())
            return "--order is an option of --survey";
        if (!a.maxEdge.empty())
            return "--max-edge is an option of --survey";
        if (a.xyz)
            return "--xyz is an option of --survey";
        if (a.bag)
            return "--bag is an option of --survey";
        if (a.datumGiven)
            return "--datum is an option of --survey";
        return {};
    }
    // A default ExportArguments gives the defaults to compare against. "--palette rainbow-black"
    // with --survey therefore passes, while "--palette gray" is refused.
    const ExportArguments plain;
    const struct {
        bool given;
        const char* name;
    } perLog[] = {
        {a.samples, "--samples"}, {a.gpx, "--gpx"},   {a.geojson, "--geojson"},
        {a.png, "--png"},         {a.mean, "--mean"}, {a.palette != plain.palette, "--palette"},
        {a.scale != plain.scale, "--scale"},          {a.height != plain.height, "--height"},
    };
    for (const auto& option : perLog)
        if (option.given)
            return std::string(option.name) + " is not an option of --survey";
    if (a.grid.empty())
        return "--survey wants --grid CELL, the grid's cell size in metres";
    return {};
}

int RunSurveyCommand(const ExportArguments& a)
{
    SurveyOptions options;
    options.name = a.survey;
    options.outDir = a.out;
    // 1 when --simple-altimeter was given, otherwise -1.
    options.simpleAltimeter = a.simpleAltimeter ? 1 : -1;
    options.tideFile = a.tide;
    if (!a.order.empty())
        options.order = a.order;
    options.xyz = a.xyz;
    options.bag = a.bag;
    // Catches a datum given but empty, as in "--datum=".
    if (a.datumGiven) {
        if (a.datum.empty())
            return Usage("--datum wants a name of 1 to 80 characters");
        options.datum = a.datum;
    }
    // Each entry refers to the field it fills; an empty text leaves that field at its
    // SurveyOptions default.
    const struct {
        const std::string& text;
        double& value;
        const char* name;
        const char* unit;
    } numbers[] = {
        {a.grid, options.cell, "--grid", "metres"},
        {a.contours, options.contourStep, "--contours", "metres"},
        {a.draft, options.draft, "--draft", "metres"},
        {a.fill, options.fill, "--fill", "metres"},
        {a.soundSpeed, options.soundSpeed, "--sound-speed", "metres a second"},
        {a.gpsOffset, options.gpsOffset, "--gps-offset", "seconds"},
        {a.maxEdge, options.maxEdge, "--max-edge", "metres"},
    };
    for (const auto& n : numbers) {
        if (n.text.empty())
            continue;
        const std::optional<double> value = Metres(n.text);
        if (!value)
            return Usage(std::string(n.name) + " wants a number of " + n.unit + ", not \"" +
                         n.text + "\"");
        n.value = *value;
    }
    // A step of 0 or below, such as "--contours 0", is refused here even though it parsed.
    if (!a.contours.empty() && !(options.contourStep > 0.0))
        return Usage("--contours wants a step in metres above 0");
    if (const std::string problem = SurveyOptionsProblem(options); !problem.empty())
        return Usage(problem);

    // Progress is drawn only when stderr is a terminal and --quiet was not given.
    SurveyObserver observer(!a.quiet && ::isatty(STDERR_FILENO) == 1);
    const SurveyResult result = RunSurvey(options, a.logs, observer);
    // Clears the line before the error or the summary is printed.
    observer.Done();
    if (!result.ok) {
        Say("survey " + options.name, "not written: " + result.error);
        return 1;
    }
    if (!a.quiet)
        std::fprintf(stderr, "pelagrix-export: %s\n", TerminalText(result.summary).c_str());
    return 0;
}
