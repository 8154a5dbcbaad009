/*
 * Runs the browser live view's server for the window. It starts the server from the stored
 * settings, then feeds it the event marks, the alarm text, the recording state, the GPS fix and
 * each live ping's newest column. It remembers how many marks were sent and the last recording
 * state and fix, so only changes go out. Start clears that memory so a new server is told
 * everything. The column painter is cached and rebuilt only when its scale, height or mode
 * changes.
 */
#include "app/LiveViewControl.h"

#include <cstdio>
#include <ctime>

#include "app/CVessaDlg.h"
#include "display/EchogramRenderer.h"
#include "display/Palette.h"
#include "display/RangeRules.h"
#include "intake/BottomRule.h"
#include "logging/TimeStamp.h"
#include "platform/SteadyClock.h"
#include "webview/WebViewServer.h"
#include "webview/WebViewSettingsStore.h"

namespace {

std::string UtcNow()
{
    // The result has the form YYYY-MM-DDThh:mm:ss.mmmZ, in UTC with milliseconds.
    const WallClockReading now = ReadWallClock();
    const time_t seconds = static_cast<time_t>(now.seconds);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(now.milliseconds));
    return text;
}

}  // namespace

LiveViewControl& CVessaDlg::LiveView()
{
    // Created on first use and owned by the window.
    if (!m_LiveView)
        m_LiveView = std::make_unique<LiveViewControl>(*this);
    return *m_LiveView;
}

LiveViewControl::LiveViewControl(CVessaDlg& dlg) : m_Dlg(dlg) {}

LiveViewControl::~LiveViewControl() = default;

bool LiveViewControl::Running() const
{
    // False both before any Start and after Stop.
    return m_Server && m_Server->Listening();
}

void LiveViewControl::LoadSettings()
{
    const WebViewSettingsReading reading = LoadWebViewSettingsFromStore();
    if (!reading.problem.empty()) {
        m_Dlg.ConsoleAppend(reading.problem);
        return;
    }
    // Starting from the stored settings does not store the enabled flag again.
    if (reading.settings.enabled)
        Start();
}

bool LiveViewControl::Start()
{
    // Read again at each Start, so settings changed in between take effect.
    const WebViewSettingsReading reading = LoadWebViewSettingsFromStore();
    if (!reading.problem.empty()) {
        m_Dlg.ConsoleAppend(reading.problem);
        return false;
    }
    // The server object is kept across Stop and Start.
    if (!m_Server)
        m_Server = std::make_unique<WebViewServer>();
    std::string problem;
    if (!m_Server->Start(reading.settings, problem)) {
        m_Dlg.ConsoleAppend(problem);
        return false;
    }
    // A page that connects now is told the state as it is.
    m_MarksSent = 0;
    m_Recording.reset();
    m_Fix.reset();
    PublishChanges();
    for (const std::string& address : m_Server->Addresses())
        m_Dlg.ConsoleAppend(">> Live view in browser: " + address + "\r\n");
    return true;
}

void LiveViewControl::Toggle()
{
    if (Running()) {
        m_Server->Stop();
        StoreWebViewEnabled(false);
        m_Dlg.ConsoleAppend(">> Live view in browser: off.\r\n");
        return;
    }
    if (!Start())
        return;
    // Stored as enabled only after a successful start, so a failed start leaves the stored flag as
    // it was.
    StoreWebViewEnabled(true);
    std::string text = "The live view is open at:\n";
    for (const std::string& address : m_Server->Addresses())
        text += "\n" + address;
    m_Dlg.Dialogs().Message("Live view in browser", text);
}

void LiveViewControl::StateChanged()
{
    if (Running())
        PublishChanges();
}

void LiveViewControl::MarkNoted(int number)
{
    if (!Running())
        return;
    // The new mark first goes out through PublishChanges, without its note if it is new. It is
    // then sent again carrying its note text.
    PublishChanges();
    for (const EventMark& m : m_Dlg.Events().Marks())
        if (m.number == number)
            m_Server->OnEventMark({m.number, m.ping, m.utcTime, m.text});
}

void LiveViewControl::PublishChanges()
{
    const auto& marks = m_Dlg.Events().Marks();
    // A shorter list than was sent means a new list, which is then sent from its first mark.
    if (m_MarksSent > marks.size())
        m_MarksSent = 0;  // a new data log began a new list
    for (; m_MarksSent < marks.size(); ++m_MarksSent) {
        const EventMark& m = marks[m_MarksSent];
        m_Server->OnEventMark({m.number, m.ping, m.utcTime, m.text});
    }
    m_Server->OnAlarm(m_Dlg.Alarm().Text());
    DataLog& log = m_Dlg.Log();
    // Recording is true only while the log is both active and open; the file name goes along in
    // either case.
    const std::pair<bool, std::string> recording{log.IsActive() && log.IsOpen(),
                                                 log.LogFileName()};
    if (m_Recording != recording) {
        m_Recording = recording;
        m_Server->OnRecording(recording.first, recording.second);
    }
    // Without a fresh fix nothing is sent and the last fix is kept.
    if (const auto position = m_Dlg.Events().FreshPosition(SteadyMilliseconds())) {
        const std::pair<double, double> fix{position->latitude, position->longitude};
        if (m_Fix != fix) {
            m_Fix = fix;
            m_Server->OnFix(fix.first, fix.second);
        }
    }
}

void LiveViewControl::PingCompleted(const CompletedPing& completed)
{
    // Only live pings reach the page; played logs and a next counter of zero send nothing.
    if (!Running() || !completed.live || completed.nextCounter == 0)
        return;
    PublishChanges();

    const DeviceParamsRecord& params = m_Dlg.Intake().Params();
    const EchogramView& view = m_Dlg.Echogram();
    LivePing ping;
    ping.ping = params.Ping;
    ping.timeUtc = UtcNow();
    if (IsBottomDetected(params))
        ping.altitudeM = params.Altitude_mm / 1000.0;
    ping.temperatureC = params.Temperature;
    ping.pitchDeg = params.Pitch_deg;
    ping.rollDeg = params.Roll_deg;
    ping.rangeTopM = 0.0;
    // The column always starts at the surface, and its bottom follows the display range text and
    // the instrument's range.
    ping.rangeBottomM = DepthRangeMetres(view.Settings().rangeText, params.Range_mm);
    ping.night = m_Dlg.Options().Night();

    uint32_t colours[kPaletteSize];
    PaletteColours(view.Palette(), colours);
    std::copy(std::begin(colours), std::end(colours), ping.palette.begin());

    // The newest ping's column by the echogram's own spans and scale, at the
    // display's height.
    const int64_t samples =
        SamplesShown(view.Settings().rangeText, params.Resolution, params.NSamples, params.Range_mm);
    EchogramStyle style;
    style.slotsPerRow = SlotsPerPixelRow(samples, view.Height());
    style.meanMode = view.MeanMode();
    style.linear = view.LinearScale();
    style.colours = colours;
    // Any change of slots per row, height, mean mode or linear scale makes a new painter, so the
    // page's columns match the window's echogram.
    const std::pair<float, int> key{style.slotsPerRow, view.Height()};
    if (!m_Painter || m_PainterKey != key || m_PainterMean != style.meanMode ||
        m_PainterLinear != style.linear) {
        m_Painter = std::make_unique<EchogramColumnPainter>(style, view.Height());
        m_PainterKey = key;
        m_PainterMean = style.meanMode;
        m_PainterLinear = style.linear;
    }
    const PingStore& pings = m_Dlg.Pings();
    const int32_t row = EchogramRowOf(m_Dlg.Intake().LastPing(), view.Width() - 151, view.Width());
    ping.column.resize(static_cast<size_t>(m_Painter->Rows()));
    // Fills the column, one entry per painter row, from the store's row of the newest ping.
    m_Painter->Indexes(pings.Rows()[row], ping.column.data());
    m_Server->OnPing(ping);
}
