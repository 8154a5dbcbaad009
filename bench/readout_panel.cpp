// The per-ping update of the "Sensors Output" panel, as the window does it:
// the readout text of a new ping set on the panel, then the window's pending
// repaint of what changed. Two designs:
//
// - BM_ReadoutPanel: the program's panel, a sunken frame holding two stock
//   labels, the names (set only when they change) and the values, so a ping
//   repaints no name;
// - BM_ReadoutStockLabel: one stock label holding the whole
//   "name<TAB><TAB>value" text, which lays out every line at each paint.
//
// The time shown is one update's; at 20 pings a second (the fastest the
// window redraws) 50 us of it are 0.1 % of a core.

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <type_traits>

#include "OffscreenBenchmarkMain.h"
#include "intake/ReadoutText.h"
#include "platform/EventPump.h"
#include "ui/DialogFont.h"
#include "ui/ReadoutPanel.h"

namespace {

// The panel's place and size in the window (147 x 75 dialog units).
constexpr int kPanelWidth = 221;
constexpr int kPanelHeight = 122;

// The readout of ping `ping` as the window formats it: values that change
// at every ping, names that stay.
const std::string& ReadoutOf(SensorReadout& readout, int ping)
{
    DeviceParamsRecord params;
    params.OutputMode = 0;
    params.Range_mm = 20000;
    params.NSamples = 2666;
    params.Ping = ping;
    params.Altitude_mm = 8000.0f + static_cast<float>(ping % 997) * 3.7f;
    params.Temperature = 9.0f + static_cast<float>(ping % 50) * 0.01f;
    params.Pitch_deg = static_cast<float>(ping % 31) * 0.1f;
    params.Roll_deg = -static_cast<float>(ping % 17) * 0.1f;
    params.VertRotationPos_deg = 12.0f;
    params.Threshold = 10;
    ReadoutCounters counters{ping * 5400, 0, 1};
    return readout.Update(params, counters);
}

// The shown window the panels are placed in; released before Qt ends.
std::unique_ptr<QWidget> g_Window;

QWidget& ShownWindow()
{
    if (!g_Window) {
        g_Window = std::make_unique<QWidget>();
        g_Window->setFont(MainWindowFont());
        g_Window->resize(kPanelWidth + 20, kPanelHeight + 20);
        g_Window->show();
        PumpEventsFor(200);
    }
    return *g_Window;
}

// One design's panel: `Show` sets the text of a ping.
class Panel {
public:
    virtual ~Panel() = default;
    virtual void Show(const std::string& text) = 0;
};

template <class Label>
class OnePanel : public Panel {
public:
    OnePanel() : m_Label(std::make_unique<Label>(QString(), &ShownWindow()))
    {
        m_Label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_Label->setAutoFillBackground(true);
        m_Label->setGeometry(10, 10, kPanelWidth, kPanelHeight);
        m_Label->show();
        if constexpr (std::is_same_v<Label, QLabel>) {
            m_Label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            m_Label->setTextFormat(Qt::PlainText);
        }
    }
    void Show(const std::string& text) override { m_Label->setText(QString::fromLatin1(text)); }

private:
    std::unique_ptr<Label> m_Label;
};

// What the window does after a ping: its pending repaint, of what changed.
void PaintWhatChanged()
{
    QCoreApplication::processEvents();
}

void RunPanel(benchmark::State& state, Panel& panel)
{
    SensorReadout readout;
    int ping = 0;
    // The first pings fill what a design keeps; a live panel shows
    // thousands.
    for (; ping < 200; ++ping) {
        panel.Show(ReadoutOf(readout, ping));
        PaintWhatChanged();
    }
    for (auto _ : state) {
        panel.Show(ReadoutOf(readout, ++ping));
        PaintWhatChanged();
    }
}

void BM_ReadoutPanel(benchmark::State& state)
{
    OnePanel<ReadoutPanel> panel;
    RunPanel(state, panel);
}
BENCHMARK(BM_ReadoutPanel)->Unit(benchmark::kMicrosecond);

void BM_ReadoutStockLabel(benchmark::State& state)
{
    OnePanel<QLabel> panel;
    RunPanel(state, panel);
}
BENCHMARK(BM_ReadoutStockLabel)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksOffscreen(argc, argv, [] { g_Window.reset(); });
}
