#include "display/DisplayFonts.h"

#include <QFontDatabase>
#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace {

// `family` ("Arial" is served by its metric twin Liberation Sans), no
// smoothing hints that change the advance, at the largest pixel size whose
// line height fits `cellHeight`.
QFont FontForCell(int cellHeight, const QString& family = QStringLiteral("Arial"))
{
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Normal);
    font.setFixedPitch(true);
    int size = cellHeight;
    for (; size > 6; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).height() <= cellHeight)
            break;
    }
    font.setPixelSize(size);
    return font;
}

// A stretch in percent, within what Qt accepts.
int ClampedStretch(double percent)
{
    return std::clamp(static_cast<int>(std::floor(percent)), 50, 200);
}

}  // namespace

QFont DisplayStatusFont()
{
    // A true narrow face where there is one, at the largest size whose
    // letters are no wider on average than the squeezed regular face: a
    // regular face squeezed to the width runs its letters together ("Roll"
    // reads "Rdl"). A stretch would make the font matcher leave the narrow
    // face, so it keeps its own width.
    constexpr int kAverageWidth = 6;
    const QString narrow = QStringLiteral("Liberation Sans Narrow");
    if (QFontDatabase::hasFamily(narrow)) {
        QFont font = FontForCell(16, narrow);
        for (int size = font.pixelSize(); size > 6; --size) {
            font.setPixelSize(size);
            if (QFontMetrics(font).averageCharWidth() <= kAverageWidth)
                break;
        }
        return font;
    }
    QFont font = FontForCell(16);
    const int natural = QFontMetrics(font).averageCharWidth();
    if (natural > 0 && natural != kAverageWidth)
        font.setStretch(ClampedStretch(100.0 * kAverageWidth / natural));
    return font;
}

QFont DisplayLabelFont()
{
    QFont font = FontForCell(14);
    const QFontMetrics metrics(font);
    double fit = 1.0;
    for (const LabelFit& label : kWidestLabels) {
        // One pixel of each box goes to the shadow offset.
        const int width = metrics.horizontalAdvance(QString::fromLatin1(label.text));
        if (width > 0)
            fit = std::min(fit, static_cast<double>(label.boxWidth - 1) / width);
    }
    if (fit < 1.0)
        font.setStretch(ClampedStretch(100.0 * fit));
    return font;
}
