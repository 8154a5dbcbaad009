// Redraw of the echogram layer on the real 795 x 488 display area with full
// rows (S = 15000 slots over 428 pixel rows), in maximum and mean modes on
// the dB and linear scales: as the display redraws while pings arrive (one
// new ping since the last redraw: the picture moved on by one column and
// only the new column, the profile strip and the status line drawn), and
// from nothing
// kept (every row new, as after a change of mode, scale or range); and, in
// the same run, the rule written out plainly (the scale formula for every
// slot, no table, no shortcut) as the baseline; and a new ping with an older
// row written again, which paints the whole picture from the kept columns
// instead of moving it on; and scrolling while looking
// back; and the one-new-ping and every-row-new redraws on the display of a
// 1920 x 1080 window; and the composition of the display for a repaint
// (the frame, grid, labels and colour bar as kept from the last repaint,
// with the same range, palette and scale; the layers composed).
//
// Arguments of each case: mean mode (0/1), linear scale (0/1).

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>

#include "app/CVessaDlg.h"
#include "display/DisplayFonts.h"
#include "intake/PingStore.h"
#include "display/EchogramRenderer.h"
#include "display/LayerView.h"
#include "display/Palette.h"
#include "ui/ControlTable.h"
#include "ui/WindowLayout.h"
#include "OffscreenBenchmarkMain.h"

namespace {

// Echo-like rows: a noise floor, a few layers and a strong bottom echo, with
// some out-of-scale values.
void FillHistory(PingStore& store)
{
    std::mt19937 random(12345);
    std::uniform_int_distribution<int32_t> noise(0, 40);
    for (int r = 0; r < kPingRowsInUse; ++r) {
        const int bottom = 9000 + (r * 7) % 4000;
        for (int s = 0; s < kPingHistorySlots; ++s) {
            int32_t v = noise(random);
            if (s % 997 < 30)
                v += 200;
            if (s >= bottom && s < bottom + 300)
                v = 1023 - (s - bottom);
            if (s % 4999 == 0)
                v = 5000;
            store.Rows()[r][s] = v;
        }
    }
    store.MarkAllWritten();
}

struct Setup {
    CVessaDlg dlg;
    Setup()
    {
        FillHistory(dlg.Pings());
        dlg.Echogram().SetFonts(DisplayStatusFont(), DisplayLabelFont());
        dlg.SetControlText(Id::DisplayRange, "Auto Range");
        dlg.SetControlText(Id::ColorPalette, "Rainbow (Black Background)");
        dlg.Intake().Params().NSamples = kPingHistorySlots;
        dlg.Intake().Params().Range_mm = 30000;
        dlg.Intake().Params().Resolution = 2.0f;
        dlg.Intake().Params().Threshold = 40;
        dlg.Intake().Params().Altitude_mm = 23456.0f;
        dlg.Intake().Params().Temperature = 8.25f;
        dlg.Intake().SetLastPing(4321);
    }
    void Modes(const benchmark::State& state)
    {
        dlg.SetControlText(Id::DataOutput, state.range(0) ? "Mean Amplitude" : "Max  Amplitude");
        dlg.SetControlText(Id::DataScale, state.range(1) ? "Linear Scale" : "dB Scale");
    }
    // The case's style over full rows, its palette written into `colours`
    // (kPaletteSize entries); the layers and palette must exist.
    EchogramStyle Style(const benchmark::State& state, uint32_t* colours) const
    {
        PaletteColours(dlg.Echogram().Palette(), colours);
        EchogramStyle style;
        style.slotsPerRow = SlotsPerPixelRow(kPingHistorySlots, kDisplayHeight);
        style.meanMode = state.range(0) != 0;
        style.linear = state.range(1) != 0;
        style.colours = colours;
        return style;
    }
};

// Made on first use, destroyed in main before the application object.
std::unique_ptr<Setup> g_Setup;

Setup& Shared()
{
    if (!g_Setup)
        g_Setup = std::make_unique<Setup>();
    return *g_Setup;
}

void Label(benchmark::State& state, const std::string& more = "")
{
    state.SetLabel(std::string(state.range(0) ? "mean" : "max") + (state.range(1) ? " linear" : " dB") + more);
}

// What changed in the store before each redraw.
enum class Change {
    // One new ping, its row (already filled) marked as written and shown as
    // the newest column: the picture moves on by one column.
    OneNewPing,
    // Every row written, so nothing kept is of use.
    EveryRowNew,
    // One new ping and an older shown row written again: the picture is
    // painted whole from the kept columns, two of them computed.
    OneNewPingAndAnOlderRow,
};

Change ChangeOf(int64_t argument)
{
    return argument == 1 ? Change::EveryRowNew
           : argument == 2 ? Change::OneNewPingAndAnOlderRow
                           : Change::OneNewPing;
}

const char* ChangeLabel(Change change)
{
    switch (change) {
    case Change::OneNewPing:
        return ", one new ping";
    case Change::EveryRowNew:
        return ", every row new";
    case Change::OneNewPingAndAnOlderRow:
        return ", one new ping and an older row";
    }
    return "";
}

// Redraws as long as the benchmark runs, with `change` before each. Fails
// when a one-new-ping redraw did not move the picture on.
void RedrawLoop(benchmark::State& state, Setup& setup, Change change)
{
    for (auto _ : state) {
        const int32_t last = setup.dlg.Intake().LastPing();
        if (change == Change::EveryRowNew) {
            setup.dlg.Pings().MarkAllWritten();
        } else {
            setup.dlg.Pings().MarkRowWritten(last % kPingRowsInUse);
            if (change == Change::OneNewPingAndAnOlderRow)
                setup.dlg.Pings().MarkRowWritten((last - 100) % kPingRowsInUse);
            setup.dlg.Intake().SetLastPing(last + 1);
        }
        setup.dlg.RenderEchogram();
        benchmark::ClobberMemory();
        if ((change == Change::OneNewPing) != setup.dlg.Echogram().LastRenderScrolled()) {
            state.SkipWithError("the redraw did not take the path the case names");
            break;
        }
    }
}

// Third argument: the change before each redraw (0 one new ping, 1 every
// row new, 2 one new ping and an older row written again).
void BM_RenderEchogram(benchmark::State& state)
{
    Setup& setup = Shared();
    setup.Modes(state);
    setup.dlg.RenderEchogram();  // layers, palette and kept columns exist from here on
    const Change change = ChangeOf(state.range(2));
    RedrawLoop(state, setup, change);
    Label(state, ChangeLabel(change));
}

// BM_RenderEchogram on the display of a 1920 x 1080 window (the display as
// the window layout makes it: 1653 x 689), the same three cases. The store
// holds 1000 rows, so the display's 1463 columns draw 1000 of them.
void BM_RenderEchogramFullHd(benchmark::State& state)
{
    Setup& setup = Shared();
    const PixelRect display = PlacedRect(PixelRect{0, 0, kDisplayWidth, kDisplayHeight},
                                         LayoutZone::Display, GrowthFor(1920, 1080, 1062, 813));
    setup.dlg.Echogram().Resize(display.width, display.height);
    setup.Modes(state);
    setup.dlg.RenderEchogram();
    const Change change = ChangeOf(state.range(2));
    RedrawLoop(state, setup, change);
    setup.dlg.Echogram().Resize(kDisplayWidth, kDisplayHeight);
    Label(state, std::string(ChangeLabel(change)) + " at " +
                     std::to_string(display.width) + "x" + std::to_string(display.height));
}

// Looking back: each redraw moves the view by the third argument's pings
// (1: an arrow key, 10: a wheel notch), back and forth, as the operator
// scrolls. The kept columns hold every row, so this is to cost no more than
// a redraw with one new ping.
void BM_LookBackScroll(benchmark::State& state)
{
    Setup& setup = Shared();
    setup.Modes(state);
    setup.dlg.RenderEchogram();
    const int32_t step = static_cast<int32_t>(state.range(2));
    int32_t direction = 1;
    for (auto _ : state) {
        setup.dlg.ScrollEchogram(direction * step);
        if (setup.dlg.ShownEnd() <= setup.dlg.Intake().LastPing() - 300 || !setup.dlg.LookingBack())
            direction = -direction;
        benchmark::ClobberMemory();
    }
    setup.dlg.BackToLive();
    Label(state, step == 1 ? ", arrow steps" : ", wheel notches");
}

void BM_ReferenceRenderer(benchmark::State& state)
{
    Setup& setup = Shared();
    setup.Modes(state);
    setup.dlg.RenderEchogram();
    QImage layer(kDisplayWidth, kDisplayHeight, QImage::Format_RGB32);
    uint32_t colours[kPaletteSize];
    const EchogramStyle style = setup.Style(state, colours);
    const int32_t newest = EchogramRowOf(setup.dlg.Intake().LastPing(), kDisplayWidth - 151, kDisplayWidth);
    for (auto _ : state) {
        const PixelBuffer view = LayerView(layer);
        view.Fill(PackRgb(204, 204, 204));
        DrawEchogramColumnsByFormula(view, setup.dlg.Pings().Rows(), setup.dlg.Intake().LastPing(), style);
        DrawProfileStrip(view, setup.dlg.Pings().Rows()[newest], 40, style);
        benchmark::ClobberMemory();
    }
    Label(state);
}

// One pixel column drawn again and again from one ping row that stays in the
// cache: the inner loops' own cost, without the memory traffic of a full
// redraw (48 MB of history), per path. Arguments: mean mode, linear scale,
// path (0 fastest, 1 plain).
void BM_ColumnLoops(benchmark::State& state)
{
    Setup& setup = Shared();
    setup.Modes(state);
    setup.dlg.RenderEchogram();
    uint32_t colours[kPaletteSize];
    const EchogramStyle style = setup.Style(state, colours);
    const EchogramPath path = state.range(2) == 0 ? EchogramPath::Fastest : EchogramPath::Plain;
    const EchogramColumnPainter painter(style, kDisplayHeight, path);
    QImage layer(kDisplayWidth, kDisplayHeight, QImage::Format_RGB32);
    const PixelBuffer view = LayerView(layer);
    for (auto _ : state) {
        painter.Draw(view, 100, setup.dlg.Pings().Rows()[7]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPingHistorySlots);
    Label(state, state.range(2) == 0 ? " fastest" : " plain");
}

// One repaint of the display area: the frame and labels as kept from the
// last repaint (nothing they show changed), the echogram and frame layers
// composed and painted onto the area's image.
void BM_ComposeDisplay(benchmark::State& state)
{
    Setup& setup = Shared();
    setup.Modes(state);
    setup.dlg.RenderEchogram();
    QImage area(kDisplayWidth, kDisplayHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&area);
        setup.dlg.Echogram().Compose(painter, setup.dlg.Intake().Params());
        benchmark::ClobberMemory();
    }
    Label(state);
}

}  // namespace

BENCHMARK(BM_ComposeDisplay)
    ->ArgsProduct({{0}, {0}})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ColumnLoops)->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderEchogram)
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RenderEchogramFullHd)
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_LookBackScroll)
    ->ArgsProduct({{0, 1}, {0, 1}, {1, 10}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ReferenceRenderer)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    return RunBenchmarksOffscreen(argc, argv, [] { g_Setup.reset(); });
}
