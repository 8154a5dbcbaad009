/*
 * Writes an echogram of recorded pings as PNG tiles, one column per ping and at most
 * kMaxTileColumns columns per tile. A first pass feeds every ping to PngGeometry::Add, which
 * counts them and keeps the deepest one's scale. EchogramTiles is built from that geometry and
 * takes each ping in order through Ping, drawing its column and writing each tile as it fills.
 * Finish then writes a last partial tile. Every tile gets the display's depth grid, time ticks,
 * colour bar and labels, and only the first error is kept.
 */
#include "export/EchogramPng.h"

#include <algorithm>
#include <cstdio>

#include <QFont>
#include <QPainter>
#include <QBuffer>

#include "display/EchogramRenderer.h"
#include "display/FrameLayout.h"
#include "display/LayerView.h"
#include "display/RangeRules.h"
#include "platform/Text.h"

namespace {

constexpr uint32_t kBlack = PackRgb(0, 0, 0);
constexpr uint32_t kGridGrey = PackRgb(100, 100, 100);
const QColor kShadowColour(100, 100, 100);
const QColor kLabelColour(200, 200, 0);
// Ticks fall on tile columns 0, 100, 200, ..., counted afresh in each tile.
constexpr int kTickSpacing = 100;  // columns between time ticks

// The time-of-day label of a ping: its local record time, else UTC.
std::string TimeLabel(const ExportPing& ping)
{
    // Without either time the label is the ping number, as ClockGridLabel gives on the display.
    const std::optional<RecordTime>& t = ping.local ? ping.local : ping.utc;
    if (!t)
        return "#" + std::to_string(ping.params->Ping);
    char text[48];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t->hour, t->minute, t->second);
    return text;
}

// Grey is drawn first, then yellow one pixel up and left, so the grey shows as a shadow below and
// to the right.
void ShadowText(QPainter& painter, const std::string& text, const QRect& box)
{
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    painter.setPen(kShadowColour);
    painter.drawText(box, flags, ToQt(text));
    painter.setPen(kLabelColour);
    painter.drawText(box.translated(-1, -1), flags, ToQt(text));
}

}  // namespace

void PngGeometry::Add(const ExportPing& ping)
{
    const DeviceParamsRecord& p = *ping.params;
    // The text contains Auto, so this is the ping's sample count, doubled above 45000 mm and
    // replaced by 1000 below 1.
    const int64_t s = SamplesShown("Auto Range", p.Resolution, p.NSamples, p.Range_mm);
    // Pings of unknown slot size compare by slots, as if of the first's.
    const double depth = static_cast<double>(s) * (ping.rowScale.slotMm > 0.0f ? ping.rowScale.slotMm : 1.0f);
    const double deepest = static_cast<double>(samplesShown) * (slotMm > 0.0f ? slotMm : 1.0f);
    // The first ping always sets the scale. A later ping replaces it only when strictly deeper, so
    // among equal depths the earliest wins.
    if (pings == 0 || depth > deepest) {
        samplesShown = s;
        slotMm = ping.rowScale.slotMm;
        range_mm = p.Range_mm;
    }
    ++pings;
}

int TileCount(int64_t pings)
{
    // Rounds up, so one column beyond a whole number of tiles adds a tile, and no pings give no
    // tiles.
    return static_cast<int>((pings + kMaxTileColumns - 1) / kMaxTileColumns);
}

std::string TilePath(const std::string& base, int tile, int tiles)
{
    // A lone tile is base.png; several tiles are base-001.png, base-002.png, and so on.
    if (tiles <= 1)
        return base + ".png";
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "-%03d.png", tile + 1);
    return base + suffix;
}

EchogramTiles::EchogramTiles(std::string base, const PngStyle& style, const PngGeometry& geometry)
    : m_Base(std::move(base)), m_Style(style), m_Geometry(geometry)
{
    int32_t planes[3][kPaletteSize] = {};
    FillPalette(style.paletteChoice, planes);
    PaletteColours(planes, m_Colours);
    // Keeps at least one echogram row between the two 30-pixel margins.
    m_Style.height = std::max(style.height, kEchogramTop + kEchogramBottomMargin + 1);
    EchogramStyle echogram;
    // The vertical scale is that of the deepest ping kept by PngGeometry.
    echogram.slotsPerRow = SlotsPerPixelRow(geometry.samplesShown, m_Style.height);
    echogram.meanMode = style.meanMode;
    echogram.linear = style.linear;
    echogram.colours = m_Colours;
    // Each ping's own scale comes with it (see Ping).
    echogram.displaySlotMm = geometry.slotMm;
    m_Painters = std::make_unique<EchogramPainterSet>(echogram, m_Style.height);
    m_Tiles = TileCount(geometry.pings);
}

EchogramTiles::~EchogramTiles() = default;

void EchogramTiles::StartTile()
{
    // Each tile is kMaxTileColumns wide except the last, which takes only the pings left.
    m_Columns = static_cast<int>(std::min<int64_t>(kMaxTileColumns, m_Geometry.pings - m_Done));
    m_Image = QImage(Width(m_Columns), m_Style.height, QImage::Format_RGB32);
    LayerView(m_Image).Fill(kBlack);
    m_Column = 0;
    m_Ticks.clear();
}

bool EchogramTiles::Ping(const ExportPing& ping)
{
    if (m_Done >= m_Geometry.pings)
        return true;  // more pings than the first reading counted: not drawn
    if (m_Column == 0)
        StartTile();
    const PixelBuffer view = LayerView(m_Image);
    m_Painters->For(ping.rowScale).Draw(view, kLeft + m_Column, ping.row, ping.rowScale.dataSlots);
    if (m_Column % kTickSpacing == 0)
        m_Ticks.push_back({m_Column, TimeLabel(ping)});
    ++m_Column;
    ++m_Done;
    // A full tile is written at once. Resetting the column makes the next ping start a new tile,
    // and the return value reports only this tile's write.
    if (m_Column == m_Columns) {
        const bool ok = WriteTile();
        m_Column = 0;
        return ok;
    }
    return true;
}

bool EchogramTiles::Finish()
{
    if (m_Column > 0) {
        // Fewer pings than counted: the tile is cut to the columns drawn.
        m_Image = m_Image.copy(0, 0, Width(m_Column), m_Image.height());
        m_Columns = m_Column;
        m_Column = 0;
        return WriteTile();
    }
    // With no partial tile left, success means that no earlier write failed.
    return m_Error.empty();
}

bool EchogramTiles::WriteTile()
{
    const int W = m_Image.width();
    const int H = m_Image.height();
    const int right = kLeft + m_Columns;
    const PixelBuffer view = LayerView(m_Image);

    // Depth grid and time ticks over the echogram, as on the display.
    const float range = DepthRangeMetres("Auto Range", m_Geometry.range_mm);
    const float step = DepthStep(range);
    const std::vector<int> rows = DepthGridRows(H, step, range);
    for (int row : rows)
        view.DottedHorizontalLine(kLeft, right, row, kGridGrey);
    for (const Tick& tick : m_Ticks)
        view.DottedVerticalLine(kLeft + tick.column, kEchogramTop, H - kEchogramBottomMargin,
                                kGridGrey);
    // Drawn one pixel outside the echogram, on columns kLeft - 1 and right and on rows 29 and H -
    // 30.
    view.Outline(kLeft - 1, kEchogramTop - 1, right, H - kEchogramBottomMargin, kGridGrey);

    // Colour bar, strongest colour at the top.
    const int barLeft = right + 12;
    // The bar stands 12 pixels right of the last column, is 10 pixels wide, and runs over the
    // echogram's rows.
    const int barHeight = H - 60;
    for (int j = 0; j < barHeight; ++j)
        view.HorizontalLine(barLeft, barLeft + 10, kEchogramTop + j,
                            m_Colours[ColourBarIndex(j, barHeight)]);

    {
        // The painter lives in this block, so its painting ends before the image is encoded.
        QPainter painter(&m_Image);
        QFont font("Arial");
        font.setPixelSize(12);
        font.setStyleStrategy(QFont::NoAntialias);
        painter.setFont(font);
        painter.setBackgroundMode(Qt::TransparentMode);
        // Each box starts 8 pixels above its grid line, so the 12-pixel text sits about on the
        // line.
        for (size_t k = 0; k < rows.size(); ++k)
            ShadowText(painter, DepthGridLabel(static_cast<int>(k) + 1, step),
                       QRect(4, rows[k] - 8, kLeft - 4, 14));
        for (const Tick& tick : m_Ticks)
            ShadowText(painter, tick.label, QRect(kLeft + tick.column - 4, 10, 70, 16));
        for (const BarLabel& bar : ColourBarLabels(H, m_Style.linear))
            ShadowText(painter, bar.text, QRect(barLeft + 14, bar.row - 8, W - barLeft - 14, 16));
    }

    const std::string path = TilePath(m_Base, m_Tile, m_Tiles);
    // Counted before writing, so a failed tile leaves the later tiles' numbers unchanged.
    ++m_Tile;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!m_Image.save(&buffer, "PNG")) {
        // Only the first failure's message is kept; later tiles still try to write.
        if (m_Error.empty())
            m_Error = path + ": the image could not be encoded";
        return false;
    }
    auto file = std::make_unique<OutputFile>(path);
    file->Buffer().assign(png.constData(), static_cast<size_t>(png.size()));
    if (!file->Finish()) {
        if (m_Error.empty())
            m_Error = path + ": " + file->Error();
        return false;
    }
    // Each written file is kept in m_Files for as long as this object lives.
    m_Files.push_back(std::move(file));
    return true;
}
