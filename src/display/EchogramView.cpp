#include "display/EchogramView.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "display/AmplitudeScale.h"
#include "display/EchogramColumnCache.h"
#include "display/EchogramRenderer.h"
#include "display/FrameLayout.h"
#include "display/LayerView.h"
#include "display/RangeRules.h"
#include "display/StatusLine.h"
#include "intake/PingStore.h"
#include "platform/Text.h"

namespace {

// The transparent key of layers 0 and 1. No palette holds it (the gray
// palettes hold every gray, the rainbows no full magenta) and nothing drawn
// on the layers uses it, so every palette index shows its own colour.
const QColor kKeyColour(255, 0, 255);
constexpr uint32_t kGridGrey = PackRgb(100, 100, 100);
const QColor kShadowColour(100, 100, 100);
const QColor kLabelColour(200, 200, 0);
const QColor kAlarmRed(200, 0, 0);
const QColor kLookBackBlue(20, 60, 150);
const QColor kMarkColour(230, 40, 230);
const QColor kFigureBox(12, 12, 12);
const QColor kFigureDepth(255, 255, 255);
const QColor kFigureTemperature(190, 190, 190);

// A blended pixel that happens to be the key colour is moved off it, so the
// picture keeps it instead of showing the layer beneath.
void MoveOffKeyColour(QImage& layer, const QRect& rect)
{
    const uint32_t key = LayerColour(kKeyColour);
    const PixelBuffer view = LayerView(layer);
    const QRect area = rect.intersected(layer.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (view.Row(y)[x] == key)
                view.Row(y)[x] = key + 0x010101u;
}

// Pixels of one RGB32 image into another of the same size.
void CopyPixels(const QImage& from, QImage& to)
{
    std::memcpy(to.bits(), from.constBits(), static_cast<size_t>(from.sizeInBytes()));
}

void DrawStatusLine(QImage& layer, const QFont& font, const std::string& text)
{
    // Smoothed, for clean narrow letters and decimal points; the box is
    // opaque white, and a blended pixel that happens to be the key colour
    // is moved off it so the picture keeps it.
    QFont statusFont = font;
    statusFont.setStyleStrategy(QFont::PreferAntialias);
    QPainter painter(&layer);
    painter.setFont(statusFont);
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(QColor(255, 255, 255));
    const int top = layer.height() - 23;
    const QRect box(40, top, 800, 19);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    painter.setPen(QColor(100, 100, 100));
    painter.drawText(box, flags, ToQt(text));
    painter.setPen(QColor(0, 0, 0));
    painter.drawText(box.translated(-1, -1), flags, ToQt(text));
    // Only the text's own white box: around it the layer is meant to stay
    // the key colour.
    const QRect drawn = painter.boundingRect(box, flags, ToQt(text));
    painter.end();
    MoveOffKeyColour(layer, drawn.intersected(drawn.translated(-1, -1)));
}

}  // namespace

EchogramView::EchogramView(int width, int height) : m_Width(width), m_Height(height) {}

EchogramView::~EchogramView() = default;

void EchogramView::Resize(int width, int height)
{
    if (width == m_Width && height == m_Height)
        return;
    m_Width = width;
    m_Height = height;
    m_LayersCreated = 0;
    ForgetColumns();
    m_FrameDrawn.valid = false;
}

void EchogramView::SetFonts(const QFont& status, const QFont& labels)
{
    m_StatusFont = status;
    m_LabelFont = labels;
    m_Drawn.valid = false;
    m_FrameDrawn.valid = false;
}

void EchogramView::Reset()
{
    m_MeanMode = 0;
    m_LinearScale = 0;
    m_PaletteChoice = kRainbowBlack;
}

void EchogramView::Apply(const DisplaySettings& settings)
{
    m_Settings = settings;
    m_MeanMode = settings.meanMode ? 1 : 0;
    m_LinearScale = settings.linear ? 1 : 0;
}

void EchogramView::BuildPalette()
{
    m_PaletteChoice = PaletteChoiceFromText(m_Settings.paletteText, m_PaletteChoice);
    FillPalette(m_PaletteChoice, m_Palette);
    m_PaletteBuilt = 1;
}

float EchogramView::ScaleValue(float a) const
{
    return ::ScaleValue(a, m_LinearScale == 1);
}

int32_t EchogramView::PaletteIndex(int32_t v) const
{
    return ::PaletteIndex(v, m_LinearScale == 1);
}

void EchogramView::CreateLayers()
{
    if (m_LayersCreated)
        return;
    m_KeyColour = kKeyColour;
    // Base first, then the echogram and frame layers. The echogram layer
    // starts empty (all key colour), so the frame shows on black until the
    // first echogram is drawn.
    for (int i : {2, 0, 1}) {
        m_Layers[i] = QImage(m_Width, m_Height, QImage::Format_RGB32);
        m_Layers[i].fill(i == 2 ? QColor(0, 0, 0) : m_KeyColour);
    }
    m_LayersCreated = 1;
    m_Drawn.valid = false;
    m_FrameDrawn.valid = false;
}

void EchogramView::ForgetColumns()
{
    if (m_EchogramColumns)
        m_EchogramColumns = std::make_unique<EchogramColumnCache>();
    m_Drawn.valid = false;
}

void EchogramView::RenderEchogram(const PingStore& pings, int32_t lastPing,
                                  const DeviceParamsRecord& params)
{
    CreateLayers();
    if (!m_PaletteBuilt)
        BuildPalette();
    m_RenderedEnd = lastPing;
    // The time grid's clock labels: line k lies at the ping k * 60 back.
    m_ClockLabels.clear();
    for (size_t k = 0; k < TimeGridColumns(m_Width).size(); ++k) {
        const int32_t counter = lastPing - 1 - static_cast<int32_t>(60 * k);
        const PingStore::PingInfo info =
            pings.InfoOf(EchogramRowOf(lastPing, m_Width - kEchogramRightMargin - 1 - static_cast<int>(60 * k), m_Width));
        m_ClockLabels.push_back(counter >= 0 && info.counter == counter
                                    ? ClockGridLabel(info.secondsOfDay, info.number)
                                    : std::string());
    }
    QImage& layer = m_Layers[0];
    const int64_t samples = SamplesShown(m_Settings.rangeText, params.Resolution, params.NSamples,
                                         params.Range_mm);
    uint32_t colours[kPaletteSize];
    PaletteColours(m_Palette, colours);
    EchogramStyle style;
    style.slotsPerRow = SlotsPerPixelRow(samples, layer.height());
    style.meanMode = m_MeanMode == 1;
    style.linear = m_LinearScale == 1;
    style.colours = colours;
    style.rowScales = pings.RowScales();
    style.displaySlotMm = SlotMillimetres(params.Resolution, params.Range_mm);
    style.writtenSlots = pings.WrittenSlots();
    if (!m_EchogramColumns)
        m_EchogramColumns = std::make_unique<EchogramColumnCache>();

    // With nothing but new pings since the last redraw, the picture moves on
    // by their columns; the profile strip and the status line, which change
    // with each ping, are cleared and drawn again. Otherwise all is drawn.
    const uint32_t key = LayerColour(m_KeyColour);
    m_LastRenderScrolled =
        m_Drawn.valid && std::equal(colours, colours + kPaletteSize, m_Drawn.colours) &&
        pings.PlaybackStarts() == m_Drawn.playbackStarts &&
        m_EchogramColumns->Scroll(LayerView(layer), pings.Rows(), pings.RowVersions(), m_Drawn.lastPing,
                                  lastPing, style);
    const int W = layer.width();
    const int H = layer.height();
    if (m_LastRenderScrolled) {
        QPainter clear(&layer);
        clear.setCompositionMode(QPainter::CompositionMode_Source);
        // Right of the echogram (the profile strip) and below it (the
        // status line): nothing else is drawn there.
        clear.fillRect(QRect(W - kEchogramRightMargin, kEchogramTop, kEchogramRightMargin,
                             std::max(0, H - kEchogramTop - kEchogramBottomMargin)),
                       m_KeyColour);
        clear.fillRect(QRect(0, H - kEchogramBottomMargin, W, kEchogramBottomMargin), m_KeyColour);
    } else {
        LayerView(layer).Fill(key);
    }
    m_StatusLineDrawn = StatusLineText(ReadingsOr(params));
    DrawStatusLine(layer, m_StatusFont, m_StatusLineDrawn);

    // The view is taken after the painter has finished with the image.
    const PixelBuffer view = LayerView(layer);
    if (!m_LastRenderScrolled)
        m_EchogramColumns->Draw(view, pings.Rows(), pings.RowVersions(), lastPing, style);
    // Just left of the first played ping: the column of the ping before it.
    for (int32_t start : pings.PlaybackStarts())
        DrawSessionMarker(view, EchogramColumnOf(start - 1, lastPing, view.width));
    const int32_t newest = EchogramRowOf(lastPing, view.width - 151, view.width);
    EchogramStyle newestStyle = style;
    newestStyle.slotsPerRow = RowSlotsPerPixelRow(style, pings.RowScales()[newest]);
    DrawProfileStrip(view, pings.Rows()[newest], params.Threshold, newestStyle);

    m_Drawn.valid = EchogramFits(view);
    m_Drawn.lastPing = lastPing;
    std::copy(colours, colours + kPaletteSize, m_Drawn.colours);
    m_Drawn.playbackStarts = pings.PlaybackStarts();
}

void EchogramView::Compose(QPainter& painter, const DeviceParamsRecord& params)
{
    m_KeyColour = kKeyColour;
    CreateLayers();
    FrameAndAxesForComposition(params);
    DrawAlarmStrip(params);
    DrawEventMarks();
    DrawDepthFigure(params);
    ComposeKeyed(LayerView(m_Layers[0]), LayerView(m_Layers[1]), LayerView(m_Layers[2]),
                 LayerColour(m_KeyColour), PackRgb(0, 0, 0));
    // The base never holds the key colour, so it arrives whole.
    painter.drawImage(QPoint(0, 0), m_Layers[2]);
}

namespace {

// The palette's values: red, green and blue of 256 colours.
constexpr std::ptrdiff_t kPaletteValues = std::ptrdiff_t{3} * 256;

}  // namespace

bool EchogramView::FrameUnchanged(float range) const
{
    // Clock labels count only where they are shown.
    return m_FrameDrawn.valid && m_FrameDrawn.range == range &&
           m_FrameDrawn.linear == (m_LinearScale == 1) && m_FrameDrawn.clockAxis == m_ClockAxis &&
           (!m_ClockAxis || m_FrameDrawn.clockLabels == m_ClockLabels) &&
           std::equal(&m_Palette[0][0], &m_Palette[0][0] + kPaletteValues, &m_FrameDrawn.palette[0][0]);
}

void EchogramView::FrameAndAxesForComposition(const DeviceParamsRecord& params)
{
    // The frame depends on the range, the palette, the scale and the time
    // labels only; the same again is the kept picture.
    const float range = DepthRangeMetres(m_Settings.rangeText, params.Range_mm);
    BuildPalette();
    // Copied into the images that exist rather than shared: a shared image
    // is copied into new memory at its next write.
    if (FrameUnchanged(range) && m_FramePicture.size() == m_Layers[1].size()) {
        CopyPixels(m_FramePicture, m_Layers[1]);
        return;
    }
    DrawFrameAndAxes(params);
    if (m_FramePicture.size() != m_Layers[1].size())
        m_FramePicture = QImage(m_Layers[1].size(), QImage::Format_RGB32);
    CopyPixels(m_Layers[1], m_FramePicture);
    m_FrameDrawn.valid = true;
    m_FrameDrawn.range = range;
    m_FrameDrawn.linear = m_LinearScale == 1;
    m_FrameDrawn.clockAxis = m_ClockAxis;
    m_FrameDrawn.clockLabels = m_ClockLabels;
    std::copy(&m_Palette[0][0], &m_Palette[0][0] + kPaletteValues, &m_FrameDrawn.palette[0][0]);
}

void EchogramView::DrawAlarmStrip(const DeviceParamsRecord& params)
{
    const bool alarm = !m_AlarmText.empty();
    if (!alarm && m_LookBackText.empty())
        return;
    QImage& layer = m_Layers[1];
    // Where the status line lies, across the whole width; no smoothing, so
    // no blended pixel can take the key colour.
    const QRect strip(0, layer.height() - 24, layer.width(), 21);
    QFont font = m_StatusFont;
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    QPainter painter(&layer);
    painter.fillRect(strip, alarm ? kAlarmRed : kLookBackBlue);
    painter.setFont(font);
    painter.setPen(QColor(255, 255, 255));
    painter.drawText(strip.adjusted(40, 1, -4, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     ToQt((alarm ? m_AlarmText : m_LookBackText) + "     " + StatusLineText(ReadingsOr(params))));
}

std::optional<PointerReadout> EchogramView::ReadoutAt(int x, int y, const PingStore& pings,
                                                     int32_t lastPing,
                                                     const DeviceParamsRecord& params) const
{
    const int32_t counter = PingCounterAtColumn(x, lastPing, m_Width);
    const double depth = DepthAtPixelRow(y, m_Height, DepthRangeMetres(m_Settings.rangeText, params.Range_mm));
    if (counter < 0 || depth < 0.0)
        return std::nullopt;
    const int32_t row = EchogramRowOf(lastPing, x, m_Width);
    const PingStore::PingInfo info = pings.InfoOf(row);
    // A row that holds another ping (a reset store, a ping still under way)
    // reads nothing.
    if (info.counter != counter)
        return std::nullopt;
    const int64_t samples = SamplesShown(m_Settings.rangeText, params.Resolution, params.NSamples,
                                         params.Range_mm);
    PointerReadout readout;
    readout.pingNumber = info.number;
    readout.secondsOfDay = info.secondsOfDay;
    readout.depthM = depth;
    const std::optional<int32_t> slot =
        SlotAtPixelRow(y, depth, pings.RowScales()[row], SlotsPerPixelRow(samples, m_Height));
    if (slot)
        readout.sample = pings.Rows()[row][*slot];
    return readout;
}

void EchogramView::DrawEventMarks()
{
    m_EventMarkColumns.clear();
    if (m_EventMarks.empty())
        return;
    QImage& layer = m_Layers[1];
    QPainter painter(&layer);
    QFont font = m_LabelFont;
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    for (const MarkAt& mark : m_EventMarks) {
        const int x = EchogramColumnOf(mark.counter, m_RenderedEnd, m_Width);
        if (x < 0)
            continue;
        m_EventMarkColumns.push_back(x);
        painter.setPen(kMarkColour);
        painter.drawLine(x, kEchogramTop, x, m_Height - kEchogramBottomMargin - 1);
        const QString label = QString::number(mark.number);
        QRect box(x + 2, kEchogramTop + 2, metrics.horizontalAdvance(label) + 6, metrics.height() + 2);
        // Near the newest pings the number goes left of its line.
        if (box.right() >= m_Width - kEchogramRightMargin)
            box.moveRight(x - 2);
        painter.fillRect(box, kMarkColour);
        painter.setPen(QColor(255, 255, 255));
        painter.drawText(box, Qt::AlignCenter, label);
    }
}

void EchogramView::SetReadings(const DeviceParamsRecord* completed)
{
    if (completed)
        m_Readings = *completed;
    else
        m_Readings.reset();
}

DepthFigureText EchogramView::DepthFigureFor(const DeviceParamsRecord& params) const
{
    const DeviceParamsRecord& shown = ReadingsOr(params);
    return DepthFigure(shown, DepthRangeMetres(m_Settings.rangeText, shown.Range_mm), m_AnyPing);
}

void EchogramView::DrawDepthFigure(const DeviceParamsRecord& params)
{
    if (!m_DepthFigureShown) {
        m_DepthFigureDrawn = {};
        return;
    }
    m_DepthFigureDrawn = DepthFigureFor(params);
    const DepthFigureFonts sizes = DepthFigureFontsFor(m_Width, m_Height);
    QFont big = m_StatusFont;
    big.setPixelSize(sizes.depthPx);
    big.setBold(true);
    big.setStretch(QFont::Unstretched);
    big.setStyleStrategy(QFont::PreferAntialias);
    QFont small = big;
    small.setPixelSize(sizes.temperaturePx);
    const QString depth = ToQt(m_DepthFigureDrawn.depth);
    const QString temperature = ToQt(m_DepthFigureDrawn.temperature);
    const QFontMetrics bigMetrics(big);
    const QFontMetrics smallMetrics(small);
    const int width = std::max(bigMetrics.horizontalAdvance(depth),
                               smallMetrics.horizontalAdvance(temperature)) + 16;
    const int height = bigMetrics.height() + (temperature.isEmpty() ? 0 : smallMetrics.height()) + 6;
    // Inside the echogram's frame, at its oldest pings, clear of the labels.
    const QRect box(46, 36, width, height);
    QImage& layer = m_Layers[1];
    QPainter painter(&layer);
    painter.fillRect(box, kFigureBox);
    painter.setPen(kFigureDepth);
    painter.setFont(big);
    painter.drawText(box.adjusted(8, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, depth);
    painter.setPen(kFigureTemperature);
    painter.setFont(small);
    painter.drawText(box.adjusted(8, 2 + bigMetrics.height(), 0, 0),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, temperature);
    painter.end();
    MoveOffKeyColour(layer, box);
}

void EchogramView::DrawShadowText(QPainter& painter, const std::string& text, int left, int top,
                                  int width, int height)
{
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    const QString label = ToQt(text);
    painter.setPen(kShadowColour);
    painter.drawText(QRect(left, top, width, height), flags, label);
    painter.setPen(kLabelColour);
    painter.drawText(QRect(left - 1, top - 1, width, height), flags, label);
}

void EchogramView::DrawFrameAndAxes(const DeviceParamsRecord& params)
{
    CreateLayers();
    QImage& layer = m_Layers[1];
    const int W = layer.width();
    const int H = layer.height();
    LayerView(layer).Fill(LayerColour(m_KeyColour));

    const float range = DepthRangeMetres(m_Settings.rangeText, params.Range_mm);
    const float step = DepthStep(range);
    BuildPalette();

    // Labels are drawn group by group, each after its lines, so every later
    // line lies over the labels before it. Labels have no smoothing: a
    // blended edge would carry the key colour into the picture.
    QFont labelFont = m_LabelFont;
    labelFont.setStyleStrategy(QFont::NoAntialias);
    struct Label {
        std::string text;
        int left, top, width, height;
    };
    auto drawLabels = [&](const std::vector<Label>& labels) {
        QPainter painter(&layer);
        painter.setFont(labelFont);
        painter.setBackgroundMode(Qt::TransparentMode);
        for (const Label& l : labels)
            DrawShadowText(painter, l.text, l.left, l.top, l.width, l.height);
    };

    // Time grid: one line every 60 pings back from the newest.
    std::vector<Label> labels;
    {
        const PixelBuffer view = LayerView(layer);
        const std::vector<int> columns = TimeGridColumns(W);
        for (size_t k = 0; k < columns.size(); ++k) {
            view.DottedVerticalLine(columns[k], kEchogramTop, H - kEchogramBottomMargin, kGridGrey);
            if (m_ClockAxis)
                labels.push_back({k < m_ClockLabels.size() ? m_ClockLabels[k] : std::string(),
                                  columns[k] - 24, 14, 56, 19});
            else
                labels.push_back({TimeGridLabel(static_cast<int>(k)), columns[k] - 4, 14, 40, 19});
        }
    }
    drawLabels(labels);

    // Depth grid, across the echogram and the profile strip.
    labels.clear();
    {
        const PixelBuffer view = LayerView(layer);
        const std::vector<int> rows = DepthGridRows(H, step, range);
        for (size_t k = 0; k < rows.size(); ++k) {
            view.DottedHorizontalLine(kEchogramLeft, W - kEchogramRightMargin, rows[k], kGridGrey);
            view.DottedHorizontalLine(W - 146, W - 79, rows[k], kGridGrey);
            labels.push_back({DepthGridLabel(static_cast<int>(k) + 1, step), 8, rows[k] - 8, 45, 14});
        }
    }
    drawLabels(labels);

    // Colour bar, strongest colour at the top, labelled in dB or percent.
    labels.clear();
    {
        const PixelBuffer view = LayerView(layer);
        uint32_t colours[kPaletteSize];
        PaletteColours(m_Palette, colours);
        const int barHeight = H - 60;
        for (int j = 0; j < barHeight; ++j)
            view.HorizontalLine(W - 60, W - 50, kEchogramTop + j, colours[ColourBarIndex(j, barHeight)]);
        for (const BarLabel& bar : ColourBarLabels(H, m_LinearScale == 1))
            labels.push_back({bar.text, W - 45, bar.row - 8, 32, 24});
    }
    drawLabels(labels);

    // Outlines on the pixels just outside each area.
    const PixelBuffer view = LayerView(layer);
    const FrameAreas areas = FrameAreasFor(W, H);
    for (const AreaRect& a : {areas.echogram, areas.profile, areas.colourBar})
        view.Outline(a.left - 1, a.top - 1, a.right, a.bottom, kGridGrey);
}
