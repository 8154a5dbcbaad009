/*
 * Draws a depth grid as a PNG map. Each cell becomes one pixel, coloured along a shallow-to-deep
 * ramp and optionally lit by a hill shade, and the image is scaled so the longer side is about
 * kMapLongSide. Inside a clip to the map it then draws contours that are thinned and smoothed, red
 * survey tracks, and contour labels on white halos. The labels come last so their halos cover the
 * lines beneath them. Outside the clip it adds the frame, title and UTM note, colour legend, north
 * arrow, scale bar and depth note, then encodes the picture as PNG into a string.
 */
#include "survey/DepthPicture.h"

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

#include "survey/DepthContours.h"
#include "survey/PictureLines.h"

namespace {

// The rounding in the scale makes this approximate: scale = 1400 / max(cols, rows).
constexpr int kMapLongSide = 1400;  // pixels of the map's longer side, about
constexpr int kMargin = 56;
constexpr int kLegendWidth = 150;
constexpr int kTitleHeight = 44;
constexpr int kFooterHeight = 64;

struct Stop {
    double at;
    int r, g, b;
};
// Shallow to deep.
constexpr Stop kStops[] = {
    {0.00, 255, 255, 204}, {0.20, 199, 233, 180}, {0.40, 127, 205, 187},
    {0.60, 65, 182, 196},  {0.80, 34, 94, 168},   {1.00, 12, 44, 132},
};

// 1, 2 or 5 times a power of ten, nearest at or below `value`.
double NiceBelow(double value)
{
    // Zero, negative or NaN values give 1.
    if (!(value > 0.0))
        return 1.0;
    // Example: 470 gives power 100; 500 exceeds 470, so 200 is returned.
    const double power = std::pow(10.0, std::floor(std::log10(value)));
    for (double factor : {5.0, 2.0, 1.0})
        if (power * factor <= value)
            return power * factor;
    return power;
}

QString MetresText(double metres, double step)
{
    // Example: a step of 0.5 prints one decimal, 0.05 prints two, and 5 prints none.
    const int decimals = step >= 1.0 ? 0 : step >= 0.1 ? 1 : 2;
    return QString::number(metres, 'f', decimals);
}

}  // namespace

void DepthColour(double depth, double shallow, double deep, int& red, int& green, int& blue)
{
    // When every depth is equal, or the range is inverted, all cells take the middle of the ramp.
    double f = deep > shallow ? (depth - shallow) / (deep - shallow) : 0.5;
    f = std::clamp(f, 0.0, 1.0);
    // Finds the first stop at or beyond f and blends it with the stop before it. Example: f = 0.5
    // stops at the 0.6 stop, blending from 0.4 with w = 0.5.
    size_t i = 1;
    while (i + 1 < std::size(kStops) && kStops[i].at < f)
        ++i;
    const Stop& a = kStops[i - 1];
    const Stop& b = kStops[i];
    const double w = (f - a.at) / (b.at - a.at);
    red = static_cast<int>(std::lround(a.r + w * (b.r - a.r)));
    green = static_cast<int>(std::lround(a.g + w * (b.g - a.g)));
    blue = static_cast<int>(std::lround(a.b + w * (b.b - a.b)));
}

std::string DepthPicturePng(const DepthPictureInput& input, std::string& error)
{
    const DepthGrid& grid = *input.grid;
    const GridGeometry& g = grid.geometry;
    // A grid with no cells, or with no cell that has a depth, draws nothing.
    if (g.cols <= 0 || g.rows <= 0 || grid.filled == 0) {
        error = "no depth to draw";
        return {};
    }
    float shallow = 0, deep = 0;
    bool any = false;
    // shallow and deep span only the cells that have a depth; kNoDepth is skipped.
    for (float d : grid.depth) {
        if (d == DepthGrid::kNoDepth)
            continue;
        shallow = any ? std::min(shallow, d) : d;
        deep = any ? std::max(deep, d) : d;
        any = true;
    }

    // The grid at one pixel per cell: colour by depth, darkened and lit by
    // the hill shading (a flat floor keeps its colour).
    QImage cells(g.cols, g.rows, QImage::Format_ARGB32);
    // The shade is used only when it has one value per cell, matching the depth layout; a shade
    // value of 0 leaves the colour unlit.
    const bool shaded = input.shade && input.shade->size() == grid.depth.size();
    for (int r = 0; r < g.rows; ++r) {
        auto* line = reinterpret_cast<QRgb*>(cells.scanLine(r));
        for (int c = 0; c < g.cols; ++c) {
            const size_t i = static_cast<size_t>(r) * g.cols + c;
            const float d = grid.depth[i];
            if (d == DepthGrid::kNoDepth) {
                line[c] = qRgba(0, 0, 0, 0);
                continue;
            }
            int red, green, blue;
            DepthColour(d, shallow, deep, red, green, blue);
            if (shaded && (*input.shade)[i] != 0) {
                // 181 is the shade of a flat floor under a light 45° up.
                const double light = std::clamp((*input.shade)[i] / 181.0, 0.7, 1.2);
                red = std::min(255, static_cast<int>(red * light));
                green = std::min(255, static_cast<int>(green * light));
                blue = std::min(255, static_cast<int>(blue * light));
            }
            line[c] = qRgb(red, green, blue);
        }
    }

    // Example: 700 × 350 cells gives scale 2 and a map of 1400 × 700 pixels.
    const double scale = static_cast<double>(kMapLongSide) / std::max(g.cols, g.rows);
    const int mapWidth = std::max(1, static_cast<int>(std::lround(g.cols * scale)));
    const int mapHeight = std::max(1, static_cast<int>(std::lround(g.rows * scale)));
    const QRectF map(kMargin, kMargin + kTitleHeight, mapWidth, mapHeight);
    const int width = kMargin * 2 + mapWidth + kLegendWidth;
    const int height = kMargin * 2 + kTitleHeight + mapHeight + kFooterHeight;

    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Smooth filtering is used only when the grid is shrunk; enlarged cells stay crisp squares.
    p.setRenderHint(QPainter::SmoothPixmapTransform, scale < 1.0);
    p.fillRect(map, QColor(236, 236, 236));
    p.drawImage(map, cells);

    // Grid metres to picture pixels.
    const auto toPicture = [&](double easting, double northing) {
        // Row 0 is the northern edge, so pixel y grows as northing falls.
        return QPointF(map.left() + (easting - g.west) / g.cell * scale,
                       map.top() + (g.north - northing) / g.cell * scale);
    };
    p.save();
    p.setClipRect(map);
    // Contours, rounded off: the grid's cells make steps of them.
    std::vector<PictureLine> contourLines;
    std::vector<QString> labelTexts;
    if (input.contours) {
        p.setPen(QPen(QColor(40, 40, 40, 170), 1.0));
        for (const ContourLine& line : *input.contours) {
            PictureLine points;
            points.reserve(line.points.size());
            for (const auto& [e, n] : line.points) {
                const QPointF at = toPicture(e, n);
                points.emplace_back(at.x(), at.y());
            }
            // contourLines and labelTexts stay parallel, so the label places' `line` index selects
            // both the path and its text.
            contourLines.push_back(SmoothedLine(ThinnedLine(points, 0.25)));
            labelTexts.push_back(MetresText(line.depth, input.contourStep));
            QPolygonF polygon;
            polygon.reserve(static_cast<int>(contourLines.back().size()));
            for (const auto& [x, y] : contourLines.back())
                polygon << QPointF(x, y);
            p.drawPolyline(polygon);
        }
    }
    // The tracks: a line of one pixel without antialiasing, a point per
    // pixel, so a hundred lines leave the depths readable between them.
    p.setRenderHint(QPainter::Antialiasing, false);
    QPen trackPen(QColor(200, 30, 30), 1.0);
    trackPen.setCosmetic(true);
    p.setPen(trackPen);
    for (const auto& track : input.tracks) {
        PictureLine points;
        for (const auto& [e, n] : track) {
            const QPointF point = toPicture(e, n);
            // Points less than a pixel from the last kept point are dropped.
            if (!points.empty() && std::abs(point.x() - points.back().first) < 1.0 &&
                std::abs(point.y() - points.back().second) < 1.0)
                continue;
            points.emplace_back(point.x(), point.y());
        }
        QPolygonF polygon;
        polygon.reserve(static_cast<int>(points.size()));
        for (const auto& [x, y] : points)
            polygon << QPointF(x, y);
        // A track that reduces to one point is not drawn.
        if (polygon.size() >= 2)
            p.drawPolyline(polygon);
    }
    p.setRenderHint(QPainter::Antialiasing, true);

    // The contours' depths along them, upright, on a white halo that
    // parts the line under the text.
    QFont labelFont = p.font();
    labelFont.setPixelSize(12);
    const QFontMetricsF labelMetrics(labelFont);
    std::vector<double> widths;
    widths.reserve(labelTexts.size());
    for (const QString& text : labelTexts)
        widths.push_back(labelMetrics.horizontalAdvance(text));
    LabelRules rules;
    rules.height = labelMetrics.height();
    rules.left = map.left() + 2;
    rules.top = map.top() + 2;
    rules.right = map.right() - 2;
    rules.bottom = map.bottom() - 2;
    for (const LabelPlace& place : ContourLabelPlaces(contourLines, widths, rules)) {
        QPainterPath text;
        // Centres the text on the origin both ways, so the translation and rotation act about the
        // label's middle.
        text.addText(QPointF(-widths[place.line] / 2.0,
                             (labelMetrics.ascent() - labelMetrics.descent()) / 2.0),
                     labelFont, labelTexts[place.line]);
        p.save();
        p.translate(place.x, place.y);
        p.rotate(place.degrees);
        // The 3-pixel white stroke drawn first, under the dark fill, makes the halo.
        p.setPen(QPen(QColor(255, 255, 255), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(text);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 30, 30));
        p.drawPath(text);
        p.restore();
    }
    // Lifts the map clip, so the frame and everything after it can draw in the margins.
    p.restore();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Qt::black, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(map);

    QFont font = p.font();
    font.setPixelSize(15);
    p.setFont(font);
    const QFontMetrics metrics(font);

    // Title.
    QFont titleFont = font;
    titleFont.setPixelSize(20);
    titleFont.setBold(true);
    p.setFont(titleFont);
    p.drawText(QRectF(kMargin, kMargin / 2.0, width - 2 * kMargin, kTitleHeight),
               Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(input.title));
    p.setFont(font);
    // The UTM zone is the EPSG code modulo 100, and codes beginning 327 are southern. Example:
    // 32733 gives zone 33 S, and 32633 gives zone 33 N.
    const QString crs = QString("WGS 84 / UTM zone %1%2 (EPSG:%3), cells of %4 m")
                            .arg(input.epsg % 100)
                            .arg(input.epsg / 100 == 327 ? "S" : "N")
                            .arg(input.epsg)
                            .arg(g.cell);
    p.drawText(QRectF(kMargin, kMargin / 2.0, width - 2 * kMargin, kTitleHeight),
               Qt::AlignRight | Qt::AlignVCenter, crs);

    // Legend: the colour scale with depths in metres, shallow at the top.
    const double legendStep = ContourStepFor(shallow, deep, 8);
    // The bar is 30 pixels shorter than the map and at most 420 pixels tall.
    const QRectF bar(map.right() + 30, map.top() + 30, 26, std::min(mapHeight - 30.0, 420.0));
    for (int y = 0; y < static_cast<int>(bar.height()); ++y) {
        // Each pixel row of the bar maps linearly from shallow at the top to deep at the bottom.
        const double depth = shallow + (deep - shallow) * y / std::max(1.0, bar.height() - 1);
        int red, green, blue;
        DepthColour(depth, shallow, deep, red, green, blue);
        p.fillRect(QRectF(bar.left(), bar.top() + y, bar.width(), 1.0), QColor(red, green, blue));
    }
    p.drawRect(bar);
    p.drawText(QRectF(bar.left() - 10, map.top(), kLegendWidth, 24), Qt::AlignLeft,
               "Depth (m)");
    const auto barY = [&](double depth) {
        return deep > shallow ? bar.top() + (depth - shallow) / (deep - shallow) * bar.height()
                              : bar.center().y();
    };
    std::vector<double> ticks;
    // Ticks start at the first multiple of the step at or below... at or above shallow, and 1e-9
    // tolerates rounding at the deep end. Example: 2.3 to 17.8 m gives step 2 and ticks at 4, 6
    // and so on up to 16.
    for (double d = std::ceil(shallow / legendStep) * legendStep; d <= deep + 1e-9;
         d += legendStep)
        ticks.push_back(d);
    // With no multiple of the step inside the range, a single tick marks shallow.
    if (ticks.empty())
        ticks.push_back(shallow);
    for (double d : ticks) {
        const double y = barY(d);
        p.drawLine(QPointF(bar.right(), y), QPointF(bar.right() + 6, y));
        p.drawText(QPointF(bar.right() + 10, y + metrics.ascent() / 2.5), MetresText(d, legendStep));
    }

    // North arrow in the map's upper right corner, pointing to true north.
    p.save();
    p.translate(map.right() - 28, map.top() + 34);
    // The whole arrow and its "N" turn by trueNorth degrees, clockwise on screen.
    p.rotate(input.trueNorth);
    QPainterPath arrow;
    arrow.moveTo(0, -20);
    arrow.lineTo(10, 10);
    arrow.lineTo(0, 2);
    arrow.lineTo(-10, 10);
    arrow.closeSubpath();
    p.setBrush(Qt::black);
    p.setPen(QPen(Qt::white, 1.5));
    p.drawPath(arrow);
    p.setPen(Qt::black);
    QFont north = font;
    north.setBold(true);
    p.setFont(north);
    p.drawText(QRectF(-12, 12, 24, 20), Qt::AlignCenter, "N");
    p.setFont(font);
    p.restore();

    // Scale bar under the map: a round length of about a fifth of its width.
    const double metresWide = g.cols * g.cell;
    // Example: a grid 2350 m wide gives NiceBelow(470), which is 200 m.
    const double length = NiceBelow(metresWide / 5.0);
    const double pixels = length / g.cell * scale;
    const QPointF start(map.left(), map.bottom() + 30);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 2.0));
    p.drawLine(start, start + QPointF(pixels, 0));
    p.drawLine(start + QPointF(0, -6), start + QPointF(0, 6));
    p.drawLine(start + QPointF(pixels, -6), start + QPointF(pixels, 6));
    p.drawLine(start + QPointF(pixels / 2, -4), start + QPointF(pixels / 2, 4));
    p.setPen(Qt::black);
    // Lengths of 1000 m and more are shown in kilometres.
    const QString lengthText =
        length >= 1000 ? QString::number(length / 1000.0) + " km" : QString::number(length) + " m";
    p.drawText(start + QPointF(pixels + 10, metrics.ascent() / 2.5), lengthText);
    QString note = QString("Depth %1 to %2 m; track in red")
                       .arg(shallow, 0, 'f', 1)
                       .arg(deep, 0, 'f', 1);
    // The contour interval is noted only when contours were given and the step is positive.
    if (input.contours && input.contourStep > 0)
        note += QString("; contours every %1 m").arg(input.contourStep);
    p.drawText(QRectF(map.left(), map.bottom() + 18, mapWidth, 24), Qt::AlignRight, note);
    p.end();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A light deflate (level 2 of 9): the default level takes several times
    // as long for a file a quarter smaller.
    if (!picture.save(&buffer, "PNG", 75)) {
        error = "cannot encode the PNG picture";
        return {};
    }
    // Copies the encoded bytes, including any zero bytes, into the returned string.
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}
