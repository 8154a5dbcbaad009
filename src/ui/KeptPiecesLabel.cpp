#include "ui/KeptPiecesLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextLine>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Positions count in 1/64 px, as Qt's text layout counts them.
constexpr int64_t kUnit = 64;

int64_t ToUnits(qreal px) { return std::llround(px * kUnit); }

// The next tab stop after `x`: stops lie at every multiple of `tab`.
int64_t NextTabStop(int64_t x, int64_t tab) { return (x / tab + 1) * tab; }

bool IsPanelText(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x20 && u < 0x7f) || u == u'\t' || u == u'\n' || u == u'\r';
    });
}

}  // namespace

bool KeptPiecesLabel::TakesKeptPath() const
{
    const QString& content = text();
    constexpr Qt::TextInteractionFlags kSelecting =
        Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable;
    return textFormat() == Qt::PlainText && !wordWrap() && isEnabled() && !buddy() &&
           pixmap().isNull() && picture().isNull() && !movie() &&
           alignment() == (Qt::AlignLeft | Qt::AlignTop) &&
           layoutDirection() == Qt::LeftToRight && !(textInteractionFlags() & kSelecting) &&
           !content.isEmpty() && IsPanelText(content) && !content.contains(u"\t\n") &&
           !content.endsWith(u'\t');
}

KeptPiecesLabel::Piece& KeptPiecesLabel::PieceFor(const QString& text)
{
    auto [at, fresh] = m_Pieces.try_emplace(text);
    Piece& piece = at->second;
    piece.lastPaint = m_Paints;
    if (!fresh)
        return piece;
    // Laid out as the stock label's text layout lays out a line: left to
    // right, no wrapping, kept shaped for the next paints.
    piece.layout = std::make_unique<QTextLayout>(text, m_Font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    piece.layout->setTextOption(option);
    piece.layout->setCacheEnabled(true);
    piece.layout->beginLayout();
    QTextLine line = piece.layout->createLine();
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    piece.layout->endLayout();
    piece.advance = ToUnits(QFontMetricsF(m_Font).horizontalAdvance(text));
    piece.naturalWidth = line.naturalTextWidth();
    return piece;
}

void KeptPiecesLabel::ForgetUnusedPieces()
{
    if (m_Pieces.size() <= kMostPieces)
        return;
    for (auto it = m_Pieces.begin(); it != m_Pieces.end();)
        it = it->second.lastPaint == m_Paints ? std::next(it) : m_Pieces.erase(it);
}

void KeptPiecesLabel::paintEvent(QPaintEvent* e)
{
    if (!TakesKeptPath()) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);

    // The text's rectangle as the label lays it out: inside the margin, and
    // with a frame but no indent, half an 'x' in from the left and the top.
    QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    int indentPx = indent();
    if (indentPx < 0 && frameWidth())
        indentPx = fontMetrics().horizontalAdvance(u'x') / 2 - margin();
    if (indentPx > 0)
        r.adjust(indentPx, indentPx, 0, 0);

    if (painter.font() != m_Font) {
        m_Pieces.clear();
        m_Font = painter.font();
    }
    ++m_Paints;
    const QFontMetricsF metrics(m_Font);
    const int64_t tab = std::max<int64_t>(1, std::lround(metrics.horizontalAdvance(u'x') * 8)) * kUnit;
    const qreal leading = metrics.leading();
    const qreal lineHeight = PieceFor(QStringLiteral("x")).layout->lineAt(0).height();

    struct Placed {
        const Piece* piece;
        QPointF at;
    };
    std::vector<Placed> placed;
    // Lines go down from the top, each on a whole pixel, until one reaches
    // the rectangle's bottom (later lines are not drawn).
    // A carriage return shows as a blank, as in the stock label.
    QString content = text();
    content.replace(u'\r', u' ');
    const QStringView all(content);
    qreal height = -leading;
    qreal width = 0;
    qsizetype lineStart = 0;
    while (lineStart < all.size() && height < r.height()) {
        qsizetype lineEnd = all.indexOf(u'\n', lineStart);
        if (lineEnd < 0)
            lineEnd = all.size();
        height = std::ceil(height + leading);
        const qreal y = height;
        height += lineHeight;
        int64_t x = 0;
        qreal lineWidth = 0;
        qsizetype pieceStart = lineStart;
        for (;;) {
            qsizetype pieceEnd = all.indexOf(u'\t', pieceStart);
            if (pieceEnd < 0 || pieceEnd > lineEnd)
                pieceEnd = lineEnd;
            if (pieceEnd > pieceStart) {
                const Piece& piece = PieceFor(all.sliced(pieceStart, pieceEnd - pieceStart).toString());
                placed.push_back({&piece, QPointF(r.x() + static_cast<qreal>(x) / kUnit, r.y() + y)});
                lineWidth = static_cast<qreal>(x) / kUnit + piece.naturalWidth;
                x += piece.advance;
            }
            if (pieceEnd == lineEnd)
                break;
            x = NextTabStop(x, tab);
            pieceStart = pieceEnd + 1;
        }
        width = std::max(width, lineWidth);
        lineStart = lineEnd + 1;
    }

    // As the style draws a label's text: in the label's text colour, clipped
    // to the rectangle where the text does not fit into it.
    QStyleOption option;
    option.initFrom(this);
    painter.setPen(QPen(option.palette.brush(foregroundRole()), painter.pen().widthF()));
    if (!QRectF(r).contains(QRectF(r.x(), r.y(), width, height)))
        painter.setClipRect(r, Qt::IntersectClip);
    for (const Placed& p : placed)
        p.piece->layout->lineAt(0).draw(&painter, p.at);
    ForgetUnusedPieces();
}
