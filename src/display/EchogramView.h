#pragma once
// The echogram display as an object: three layers of the display area's
// size, the palette and the kept columns. Layer 0 holds the echogram (drawn
// by RenderEchogram only when the picture is to change), layer 1 the frame,
// grids, labels and colour bar (redrawn at every composition), layer 2 the
// black base both are copied onto, leaving out the key colour, before it
// goes to the screen. It draws from the ping store, the parameter record
// and a DisplaySettings value.

#include <QColor>
#include <QFont>
#include <QImage>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "display/DepthFigure.h"
#include "display/DisplaySettings.h"
#include "display/PointerReadout.h"
#include "display/Palette.h"
#include "intake/DeviceParams.h"

class EchogramColumnCache;
class PingStore;
class QPainter;

class EchogramView {
public:
    EchogramView(int width, int height);
    ~EchogramView();

    // The display area's size; a new size makes new layers (drawn afresh by
    // the next RenderEchogram and Compose) and forgets the kept columns.
    void Resize(int width, int height);
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }

    // The fonts of the status line and the labels.
    void SetFonts(const QFont& status, const QFont& labels);
    // Back to the start-up choices: maximum, dB, rainbow on black.
    void Reset();
    // Takes the operator's choices; the palette follows the palette text
    // (an unknown text keeps the current palette).
    void Apply(const DisplaySettings& settings);
    const DisplaySettings& Settings() const { return m_Settings; }

    void BuildPalette();
    // Redraws layer 0 from the store: echogram, profile strip, threshold
    // marker and the status line. Never touches the screen.
    void RenderEchogram(const PingStore& pings, int32_t lastPing, const DeviceParamsRecord& params);
    // Whether an echogram has been drawn since start-up.
    bool HasRendered() const { return m_EchogramColumns != nullptr; }
    // The newest ping the last render drew, and the status line it wrote.
    int32_t RenderedEnd() const { return m_RenderedEnd; }
    const std::string& StatusLineDrawn() const { return m_StatusLineDrawn; }
    // Whether the last RenderEchogram moved the picture before it on by the
    // new pings and drew only what changed, rather than every column.
    bool LastRenderScrolled() const { return m_LastRenderScrolled; }
    // Forgets the kept columns: the next redraw computes every one.
    void ForgetColumns();
    // Frame, grids, labels and colour bar into layer 1.
    void DrawFrameAndAxes(const DeviceParamsRecord& params);
    // The composed display: base, echogram and frame.
    void Compose(QPainter& painter, const DeviceParamsRecord& params);

    // The depth alarm's text; while it is not empty the status strip is red
    // and reads it before the status line. Drawn at every composition.
    void SetAlarmText(const std::string& text) { m_AlarmText = text; }
    // While looking back, the status strip is blue and says so ("Looking back
    // 312 pings"); an alarm takes the strip first.
    void SetLookBackText(const std::string& text) { m_LookBackText = text; }
    const std::string& LookBackText() const { return m_LookBackText; }
    const std::string& AlarmText() const { return m_AlarmText; }

    // The large depth figure in the echogram's top left corner; `anyPing`
    // false shows "--" (nothing measured yet). Drawn at every composition.
    void SetDepthFigure(bool shown, bool anyPing)
    {
        m_DepthFigureShown = shown;
        m_AnyPing = anyPing;
    }
    bool DepthFigureShown() const { return m_DepthFigureShown; }
    // The readings of the newest completed ping (nothing: none yet). The
    // status line and the depth figure show these rather than a record that
    // may already hold part of the next ping's header.
    void SetReadings(const DeviceParamsRecord* completed);
    // The figure's texts at the last composition (empty when not shown).
    const DepthFigureText& DepthFigureDrawn() const { return m_DepthFigureDrawn; }
    // The figure's texts the next composition would draw.
    DepthFigureText DepthFigureFor(const DeviceParamsRecord& params) const;

    // Clock time instead of ping counts on the time axis: each labelled line
    // reads the local time of its ping (taken at each redraw).
    void SetClockAxis(bool clock) { m_ClockAxis = clock; }
    bool ClockAxis() const { return m_ClockAxis; }
    const std::vector<std::string>& ClockLabels() const { return m_ClockLabels; }

    // Event marks: a numbered vertical line at the column of ping `counter`,
    // drawn at every composition over the pings of the last redraw.
    void AddEventMark(int32_t counter, int number) { m_EventMarks.push_back({counter, number}); }
    void ClearEventMarks() { m_EventMarks.clear(); }
    // Columns of the marks drawn at the last composition (tests look).
    const std::vector<int>& EventMarkColumns() const { return m_EventMarkColumns; }

    // What the pointer at display pixel (x, y) reads; nothing outside the
    // echogram or over a column without a ping.
    std::optional<PointerReadout> ReadoutAt(int x, int y, const PingStore& pings, int32_t lastPing,
                                            const DeviceParamsRecord& params) const;

    const QImage& Layer(int i) const { return m_Layers[i]; }
    QColor KeyColour() const { return m_KeyColour; }
    int32_t PaletteChoice() const { return m_PaletteChoice; }
    const int32_t (&Palette() const)[3][256] { return m_Palette; }
    bool MeanMode() const { return m_MeanMode == 1; }
    bool LinearScale() const { return m_LinearScale == 1; }
    float ScaleValue(float a) const;
    int32_t PaletteIndex(int32_t v) const;

private:
    void CreateLayers();
    // What layer 0's picture was drawn from, beyond the kept columns' own
    // style: a redraw that differs only by new pings moves it on.
    struct Drawn {
        bool valid = false;
        int32_t lastPing = 0;
        uint32_t colours[kPaletteSize] = {};
        std::vector<int32_t> playbackStarts;
    };
    // What the frame-and-axes picture was drawn from: the same again is
    // copied from the kept picture instead of drawn.
    struct FrameDrawn {
        bool valid = false;
        float range = 0.0f;
        bool linear = false;
        bool clockAxis = false;
        std::vector<std::string> clockLabels;
        int32_t palette[3][256] = {};
    };
    bool FrameUnchanged(float range) const;
    // Layer 1's frame and axes, drawn or copied from the kept picture.
    void FrameAndAxesForComposition(const DeviceParamsRecord& params);
    // The red status strip of a depth alarm, or the blue one of looking back,
    // over the status line, on layer 1.
    void DrawAlarmStrip(const DeviceParamsRecord& params);
    void DrawDepthFigure(const DeviceParamsRecord& params);
    void DrawEventMarks();
    // Draws one label with its shadow through an open painter on layer 1.
    void DrawShadowText(QPainter& painter, const std::string& text, int left, int top, int width,
                        int height);

    int m_Width;
    int m_Height;
    DisplaySettings m_Settings;
    QImage m_Layers[3];
    QColor m_KeyColour;
    // 1 once the three layers exist (created on first use, kept to the end).
    int32_t m_LayersCreated = 0;
    int32_t m_Palette[3][256] = {};
    int32_t m_PaletteChoice = kRainbowBlack;
    // 1 once BuildPalette has filled m_Palette.
    int32_t m_PaletteBuilt = 0;
    int32_t m_MeanMode = 0;
    int32_t m_LinearScale = 0;
    QFont m_StatusFont;
    QFont m_LabelFont;
    std::string m_AlarmText;
    std::string m_LookBackText;
    // The counter after the newest ping of the last redraw.
    int32_t m_RenderedEnd = 0;
    struct MarkAt {
        int32_t counter;
        int number;
    };
    std::vector<MarkAt> m_EventMarks;
    std::vector<int> m_EventMarkColumns;
    bool m_ClockAxis = false;
    // One label per time grid line, from the last redraw's pings.
    std::vector<std::string> m_ClockLabels;
    bool m_DepthFigureShown = false;
    bool m_AnyPing = false;
    DepthFigureText m_DepthFigureDrawn;
    std::optional<DeviceParamsRecord> m_Readings;
    std::string m_StatusLineDrawn;
    const DeviceParamsRecord& ReadingsOr(const DeviceParamsRecord& params) const
    {
        return m_Readings ? *m_Readings : params;
    }
    Drawn m_Drawn;
    bool m_LastRenderScrolled = false;
    FrameDrawn m_FrameDrawn;
    QImage m_FramePicture;
    // The echogram's columns between redraws; made on the first redraw.
    std::unique_ptr<EchogramColumnCache> m_EchogramColumns;
};
