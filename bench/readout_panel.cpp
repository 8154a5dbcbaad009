// The per-ping update of the "Sensors Output" panel, as the window does it:
// the readout text of a new ping set on the panel, then the panel painted
// (a synchronous repaint into the window's backing store). Three designs:
//
// - BM_ReadoutKeptPieces: the panel is a KeptPiecesLabel holding the whole
//   "name<TAB><TAB>value" text (it keeps the pieces' layouts and a picture
//   of background, frame and names);
// - BM_ReadoutTwoLabels: a sunken frame holding two stock QLabels, the
//   names (set only when they change) and the values, so no line that
//   changes at a ping holds a name;
// - BM_ReadoutStockLabel: one stock QLabel holding the whole text, the
//   reference both stand against.
//
// BM_GpsKeptPieces and BM_GpsStockLabel do the same for the GPS panel at
// each sentence: nine NMEA lines, the oldest dropped and the new one added
// at the bottom. Its lines have no tabs, so in the two-label design they all
// go into the names' label, which then is a stock label holding the text.
//
// The time shown is one update's; at 20 pings a second (the fastest the
// window redraws) 50 us of it are 0.1 % of a core.

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "OffscreenBenchmarkMain.h"
#include "intake/GpsPanel.h"
#include "intake/ReadoutText.h"
#include "platform/EventPump.h"
#include "ui/DialogFont.h"
#include "ui/KeptPiecesLabel.h"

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

// The GPS panel after sentence `n`: RMC and GGA sentences in turn, each a
// second later than the one before.
std::string GpsPanelAfter(std::string (&lines)[kGpsPanelLines], int n)
{
    char sentence[96];
    const int seconds = n / 2;
    if (n % 2 == 0)
        std::snprintf(sentence, sizeof sentence,
                      "$GPRMC,12%02d%02d.00,A,6023.%04d,N,00512.%04d,E,4.2,87.5,151226,,*%02X\r\n",
                      seconds / 60 % 60, seconds % 60, n % 10000, (n * 7) % 10000, n % 256);
    else
        std::snprintf(sentence, sizeof sentence,
                      "$GPGGA,12%02d%02d.00,6023.%04d,N,00512.%04d,E,1,08,0.9,12.%d,M,46.9,M,,*%02X\r\n",
                      seconds / 60 % 60, seconds % 60, n % 10000, (n * 7) % 10000, n % 10, n % 256);
    ScrollGpsPanel(lines, sentence);
    return JoinGpsPanel(lines);
}

void SetUpPanelLabel(QLabel& label)
{
    label.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label.setTextFormat(Qt::PlainText);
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

// One design's panel: `Show` sets the text of a ping, `Paint` paints what
// changed now, as the window's next paint would.
class Panel {
public:
    virtual ~Panel() = default;
    virtual void Show(const std::string& text) = 0;
    virtual void Paint() = 0;
};

template <class Label>
class OneLabelPanel : public Panel {
public:
    OneLabelPanel() : m_Label(std::make_unique<Label>(&ShownWindow()))
    {
        m_Label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        SetUpPanelLabel(*m_Label);
        m_Label->setAutoFillBackground(true);
        m_Label->setGeometry(10, 10, kPanelWidth, kPanelHeight);
        m_Label->show();
    }
    void Show(const std::string& text) override { m_Label->setText(QString::fromLatin1(text)); }
    void Paint() override { m_Label->repaint(); }

private:
    std::unique_ptr<Label> m_Label;
};

// Names and values apart: each line's text up to its first tab goes left,
// what follows its tabs right, at the column the tabs would reach.
class TwoLabelPanel : public Panel {
public:
    TwoLabelPanel() : m_Frame(std::make_unique<QFrame>(&ShownWindow()))
    {
        m_Frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_Frame->setAutoFillBackground(true);
        m_Frame->setGeometry(10, 10, kPanelWidth, kPanelHeight);
        m_Names = new QLabel(m_Frame.get());
        m_Values = new QLabel(m_Frame.get());
        for (QLabel* label : {m_Names, m_Values})
            SetUpPanelLabel(*label);
        const int inset = m_Frame->frameWidth() + m_Frame->fontMetrics().horizontalAdvance(u'x') / 2;
        const int valuesAt = 16 * m_Frame->fontMetrics().horizontalAdvance(u'x');
        m_Names->setGeometry(inset, inset, valuesAt - inset, kPanelHeight - 2 * inset);
        m_Values->setGeometry(valuesAt, inset, kPanelWidth - valuesAt - inset, kPanelHeight - 2 * inset);
        m_Frame->show();
    }
    void Show(const std::string& text) override
    {
        m_NameText.clear();
        m_ValueText.clear();
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            const size_t tab = text.find('\t', start);
            if (tab < end) {
                m_NameText.append(text, start, tab - start);
                const size_t value = text.find_first_not_of('\t', tab);
                m_ValueText.append(text, value, end - value);
            } else {
                m_NameText.append(text, start, end - start);
            }
            m_NameText += '\n';
            m_ValueText += '\n';
            start = end + 1;
        }
        m_NamesChanged = m_NameText != m_NamesShown;
        if (m_NamesChanged) {
            m_NamesShown = m_NameText;
            m_Names->setText(QString::fromLatin1(m_NamesShown));
        }
        m_Values->setText(QString::fromLatin1(m_ValueText));
    }
    // Only the values' label, over the frame's background under it, unless
    // the names changed too.
    void Paint() override
    {
        if (m_NamesChanged)
            m_Frame->repaint();
        else
            m_Values->repaint();
    }

private:
    std::unique_ptr<QFrame> m_Frame;
    QLabel* m_Names = nullptr;   // owned by the frame
    QLabel* m_Values = nullptr;  // owned by the frame
    std::string m_NameText;
    std::string m_ValueText;
    std::string m_NamesShown;
    bool m_NamesChanged = true;
};

template <class Text>
void RunPanel(benchmark::State& state, Panel& panel, Text text)
{
    int update = 0;
    // The first updates fill what a design keeps; a live panel shows
    // thousands.
    for (; update < 200; ++update) {
        panel.Show(text(update));
        panel.Paint();
    }
    for (auto _ : state) {
        panel.Show(text(++update));
        panel.Paint();
    }
}

void RunReadout(benchmark::State& state, Panel& panel)
{
    SensorReadout readout;
    RunPanel(state, panel, [&readout](int ping) { return ReadoutOf(readout, ping); });
}

void RunGps(benchmark::State& state, Panel& panel)
{
    std::string lines[kGpsPanelLines];
    RunPanel(state, panel, [&lines](int n) { return GpsPanelAfter(lines, n); });
}

void BM_ReadoutKeptPieces(benchmark::State& state)
{
    OneLabelPanel<KeptPiecesLabel> panel;
    RunReadout(state, panel);
}
BENCHMARK(BM_ReadoutKeptPieces)->Unit(benchmark::kMicrosecond);

void BM_ReadoutTwoLabels(benchmark::State& state)
{
    TwoLabelPanel panel;
    RunReadout(state, panel);
}
BENCHMARK(BM_ReadoutTwoLabels)->Unit(benchmark::kMicrosecond);

void BM_ReadoutStockLabel(benchmark::State& state)
{
    OneLabelPanel<QLabel> panel;
    RunReadout(state, panel);
}
BENCHMARK(BM_ReadoutStockLabel)->Unit(benchmark::kMicrosecond);

void BM_GpsKeptPieces(benchmark::State& state)
{
    OneLabelPanel<KeptPiecesLabel> panel;
    RunGps(state, panel);
}
BENCHMARK(BM_GpsKeptPieces)->Unit(benchmark::kMicrosecond);

void BM_GpsStockLabel(benchmark::State& state)
{
    OneLabelPanel<QLabel> panel;
    RunGps(state, panel);
}
BENCHMARK(BM_GpsStockLabel)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksOffscreen(argc, argv, [] { g_Window.reset(); });
}
