// A view redrawn after each step of a session (new pings, the operator's
// choices, looking back, rows written again, a new size) shows what a view
// that draws everything afresh from the same store shows: layer 0 and the
// composed display, pixel for pixel. Each step also says whether the redraw
// may move the picture on rather than draw it whole, so the comparison
// covers the moved pictures and not only whole ones.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <functional>
#include <string>

#include "display/DisplayFonts.h"
#include "display/DisplaySettings.h"
#include "display/EchogramView.h"
#include "intake/DeviceParams.h"
#include "intake/PingStore.h"

namespace {

struct Session {
    PingStore pings;
    DeviceParamsRecord params;
    DisplaySettings settings =
        DisplaySettingsFromTexts("Auto Range", "dB Scale", "Max  Amplitude", "Rainbow (Black Background)");
    int32_t newest = 0;  // pings stored
    int32_t shown = 0;   // the counter after the newest ping shown

    // Rows that vary from ping to ping and slot to slot, with amplitudes
    // below 0 and above full scale; each ping fills its first 1600 slots.
    void WriteRow(int32_t ping, int salt = 0)
    {
        const int32_t row = ping % kPingRowsInUse;
        for (int s = 0; s < 1600; ++s)
            pings.Rows()[row][s] = (ping * 131 + s * 17 + (s * s) % 97 + salt) % 1100 - 30;
        pings.MarkRowWritten(row, 1600);
        pings.SetPingInfo(row, {ping, 5000 + ping, 3600.0 + 0.5 * ping});
    }
    void AddPings(int n)
    {
        for (int i = 0; i < n; ++i)
            WriteRow(newest++);
        shown = newest;
    }
};

// The choices taken as the window takes them: the palette follows its text
// at once.
void Prepare(EchogramView& view, const Session& s)
{
    view.Apply(s.settings);
    view.BuildPalette();
    view.SetDepthFigure(true, s.newest > 0);
    view.SetAlarmText(s.params.Threshold > 50 ? "SHALLOW 2.00 m < 3.0 m" : "");
}

QImage Composed(EchogramView& view, const Session& s)
{
    QImage shown(view.Width(), view.Height(), QImage::Format_RGB32);
    shown.fill(Qt::cyan);
    QPainter painter(&shown);
    Prepare(view, s);
    view.Compose(painter, s.params);
    return shown;
}

// Empty when equal, else the number of pixels that differ and the first.
std::string Difference(const QImage& got, const QImage& want)
{
    if (got.size() != want.size())
        return "sizes differ";
    int count = 0;
    std::string first;
    for (int y = 0; y < got.height(); ++y) {
        for (int x = 0; x < got.width(); ++x) {
            if (got.pixel(x, y) == want.pixel(x, y))
                continue;
            if (count++ == 0)
                first = " first at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    }
    return count == 0 ? std::string() : std::to_string(count) + " pixels differ," + first;
}

TEST(EchogramScroll, RedrawsEqualWholeRendersThroughASession)
{
    Session s;
    s.params.Range_mm = 10000;
    s.params.NSamples = 1500;  // Auto: 3.5 slots per pixel row
    s.params.Resolution = 6.66f;
    s.params.Threshold = 30;
    s.params.Temperature = 11.25f;
    s.params.Altitude_mm = 4210.0f;
    EchogramView view(520, 300);  // 330 echogram columns
    view.SetFonts(DisplayStatusFont(), DisplayLabelFont());

    using Act = std::function<void(Session&, EchogramView&)>;
    const struct {
        const char* step;
        Act act;
        bool moved;  // the picture may move on rather than be drawn whole
    } steps[] = {
        {"first pings", [](Session& s, EchogramView&) { s.AddPings(200); }, false},
        {"one new ping", [](Session& s, EchogramView&) { s.AddPings(1); }, true},
        {"three new pings", [](Session& s, EchogramView&) { s.AddPings(3); }, true},
        {"no new ping", [](Session&, EchogramView&) {}, true},
        {"new readings and threshold",
         [](Session& s, EchogramView&) {
             s.params.Temperature = 9.5f;
             s.params.Altitude_mm = 3990.0f;
             s.params.Pitch_deg = 2.5f;
             s.params.Threshold = 70;  // also the alarm strip
             s.AddPings(1);
         },
         true},
        {"palette",
         [](Session& s, EchogramView&) {
             s.settings.paletteText = "Gray";
             s.AddPings(1);
         },
         false},
        {"ping after the palette", [](Session& s, EchogramView&) { s.AddPings(2); }, true},
        {"range",
         [](Session& s, EchogramView&) {
             s.settings.rangeText = " 5 m";
             s.AddPings(1);
         },
         false},
        {"linear scale", [](Session& s, EchogramView&) { s.settings.linear = true; }, false},
        {"ping on the linear scale", [](Session& s, EchogramView&) { s.AddPings(1); }, true},
        {"mean", [](Session& s, EchogramView&) { s.settings.meanMode = true; }, false},
        {"ping in mean mode", [](Session& s, EchogramView&) { s.AddPings(4); }, true},
        {"look back", [](Session& s, EchogramView&) { s.shown -= 40; }, false},
        {"look forward while back", [](Session& s, EchogramView&) { s.shown += 15; }, true},
        {"back to the newest", [](Session& s, EchogramView&) { s.shown = s.newest; }, true},
        {"an older shown row written again",
         [](Session& s, EchogramView&) {
             s.WriteRow(s.newest - 30, 7);
             s.AddPings(1);
         },
         false},
        {"a shown row's scale",
         [](Session& s, EchogramView&) {
             s.pings.SetRowScale((s.newest - 12) % kPingRowsInUse, RowScale{3.33f, 1600, 0});
             s.AddPings(1);
         },
         false},
        {"pings beside a row of its own scale", [](Session& s, EchogramView&) { s.AddPings(2); }, true},
        {"a playback starts",
         [](Session& s, EchogramView&) {
             s.pings.NotePlaybackStart(s.newest);
             s.AddPings(3);
         },
         false},
        {"the playback's marker moves", [](Session& s, EchogramView&) { s.AddPings(5); }, true},
        {"clock time axis",
         [](Session& s, EchogramView& v) {
             v.SetClockAxis(true);
             s.AddPings(1);
         },
         true},
        {"ping with clock labels", [](Session& s, EchogramView&) { s.AddPings(60); }, true},
        {"more pings than columns", [](Session& s, EchogramView&) { s.AddPings(800); }, false},
        {"new fonts",
         [](Session& s, EchogramView& v) {
             v.SetFonts(DisplayStatusFont(), DisplayLabelFont());
             s.AddPings(1);
         },
         false},
        {"kept columns forgotten", [](Session&, EchogramView& v) { v.ForgetColumns(); }, false},
        {"new size", [](Session&, EchogramView& v) { v.Resize(430, 260); }, false},
        {"ping at the new size", [](Session& s, EchogramView&) { s.AddPings(1); }, true},
        {"the store wraps", [](Session& s, EchogramView&) { s.AddPings(1); }, true},
    };
    for (const auto& step : steps) {
        step.act(s, view);
        Prepare(view, s);
        view.RenderEchogram(s.pings, s.shown, s.params);
        EXPECT_EQ(view.LastRenderScrolled(), step.moved) << step.step;

        EchogramView whole(view.Width(), view.Height());
        whole.SetFonts(DisplayStatusFont(), DisplayLabelFont());
        whole.SetClockAxis(view.ClockAxis());
        Prepare(whole, s);
        whole.RenderEchogram(s.pings, s.shown, s.params);
        ASSERT_FALSE(whole.LastRenderScrolled());
        EXPECT_EQ(Difference(view.Layer(0), whole.Layer(0)), "") << step.step << ": layer 0";
        EXPECT_EQ(Difference(Composed(view, s), Composed(whole, s)), "") << step.step << ": composed";
    }
    EXPECT_GT(s.newest, kPingRowsInUse) << "the session wraps the store";
}

}  // namespace
