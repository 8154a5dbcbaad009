// RenderEchogram: redraws the echogram layer (layer 0) from the ping store and
// the current list texts: echogram, profile strip, threshold marker and the
// status line. It never touches the screen; callers request a repaint.

#include <QPainter>

#include "app/CVessaDlg.h"
#include "intake/PingStore.h"
#include "display/EchogramColumnCache.h"
#include "display/EchogramRenderer.h"
#include "display/LayerView.h"
#include "display/Palette.h"
#include "display/RangeRules.h"
#include "display/StatusLine.h"
#include "platform/Text.h"
#include "ui/ControlTable.h"

namespace {

// Writes the text into an 800 by 19 box that starts at x 40 and 23 pixels above the layer's
// bottom. For example, a layer 600 high gives a top of 577. The text is drawn over an opaque white
// background, first in grey and then in black one pixel up and to the left, which gives it a
// shadow.
void DrawStatusLine(QImage& layer, const QFont& font, const std::string& text)
{
    QFont statusFont = font;
    // Turning anti-aliasing off keeps the text's pixels solid colours.
    statusFont.setStyleStrategy(QFont::NoAntialias);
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
}

}  // namespace

// Creates the layers and builds the palette only once, then fills layer 0 with the key colour. It
// reads the sample count, mean mode and linear scale from the list texts, and draws the status
// line. Only after that does it draw the echogram columns and the profile strip of the newest
// ping.
void CVessaDlg::RenderEchogram()
{
    CreateLayers();
    if (!m_PaletteBuilt)
        BuildPalette();
    QImage& layer = m_Layers[0];
    LayerView(layer).Fill(LayerColour(m_KeyColour));

    const int64_t samples = SamplesShown(ControlText(Id::DisplayRange), DeviceParams.Resolution,
                                         DeviceParams.NSamples, DeviceParams.Range_mm);
    m_MeanMode = ControlText(Id::DataOutput).find("Mean") != std::string::npos ? 1 : 0;
    m_LinearScale = ControlText(Id::DataScale).find("Linear") != std::string::npos ? 1 : 0;

    DrawStatusLine(layer, m_StatusFont, StatusLineText(DeviceParams));

    uint32_t colours[kPaletteSize];
    PaletteColours(m_Palette, colours);
    EchogramStyle style;
    // The slot count per pixel row comes from the samples shown and the layer height.
    style.slotsPerRow = SlotsPerPixelRow(samples, layer.height());
    style.meanMode = m_MeanMode == 1;
    style.linear = m_LinearScale == 1;
    style.colours = colours;
    style.rowScales = m_Pings.RowScales();
    style.displaySlotMm = SlotMillimetres(DeviceParams.Resolution, DeviceParams.Range_mm);

    // The view is taken after the painter has finished with the image.
    const PixelBuffer view = LayerView(layer);
    if (!m_EchogramColumns)
        m_EchogramColumns = std::make_unique<EchogramColumnCache>();
    // The cache is handed the row versions, which can let it redraw only the rows that changed.
    m_EchogramColumns->Draw(view, m_Pings.Rows(), m_Pings.RowVersions(), last_ping, style);
    const int32_t newest = EchogramRowOf(last_ping, view.width - 151, view.width);
    EchogramStyle newestStyle = style;
    // The profile strip uses the newest row's own scale, so its slot count is worked out again
    // from that row's entry in RowScales.
    newestStyle.slotsPerRow = RowSlotsPerPixelRow(style, m_Pings.RowScales()[newest]);
    DrawProfileStrip(view, m_Pings.Rows()[newest], DeviceParams.Threshold, newestStyle);
}
