#include "ui/KeptPiecesLabel.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextLine>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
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
    // A picture, pixmap or movie replaces the text: a label with text shows
    // none of them.
    return textFormat() == Qt::PlainText && !wordWrap() && isEnabled() && !buddy() &&
           alignment() == (Qt::AlignLeft | Qt::AlignTop) &&
           layoutDirection() == Qt::LeftToRight && !(textInteractionFlags() & kSelecting) &&
           !content.isEmpty() && IsPanelText(content) && !content.contains(u"\t\n") &&
           !content.endsWith(u'\t');
}

std::unique_ptr<QTextLayout> KeptPiecesLabel::LayOut(const QString& text) const
{
    // Laid out as the stock label's text layout lays out a line: left to
    // right, no wrapping, kept shaped for the next paints.
    auto layout = std::make_unique<QTextLayout>(text, m_Font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    layout->endLayout();
    return layout;
}

const KeptPiecesLabel::Glyph* KeptPiecesLabel::GlyphFor(char16_t c)
{
    if (c >= kGlyphChars)
        return nullptr;
    Glyph& glyph = m_Glyphs[c];
    if (glyph.state == Glyph::kUnknown) {
        glyph.state = Glyph::kUnusable;
        const auto layout = LayOut(QString(QChar(c)));
        const QList<QGlyphRun> runs = layout->glyphRuns();
        if (runs.size() == 1 && runs[0].glyphIndexes().size() == 1) {
            glyph.state = Glyph::kUsable;
            glyph.font = runs[0].rawFont();
            glyph.index = runs[0].glyphIndexes()[0];
            glyph.baseline = runs[0].positions()[0].y();
            glyph.advance = ToUnits(QFontMetricsF(m_Font).horizontalAdvance(QChar(c)));
        }
    }
    return glyph.state == Glyph::kUsable ? &glyph : nullptr;
}

bool KeptPiecesLabel::Joins(char16_t a, char16_t b)
{
    // Two characters join without kerning when the pair advances as far
    // as the two apart.
    const auto key = std::make_pair(a, b);
    const auto known = m_Pairs.find(key);
    if (known != m_Pairs.end())
        return known->second;
    const Glyph* first = GlyphFor(a);
    const Glyph* second = GlyphFor(b);
    const bool joins =
        first && second && first->font == second->font && first->baseline == second->baseline &&
        ToUnits(QFontMetricsF(m_Font).horizontalAdvance(QString(QChar(a)) + QChar(b))) ==
            first->advance + second->advance;
    m_Pairs.emplace(key, joins);
    return joins;
}

bool KeptPiecesLabel::Compose(const QString& text, Piece& piece)
{
    // Values are made of digits and a few signs; their glyphs are placed
    // one after another, as shaping places them where no pair is kerned.
    static constexpr char16_t kValueChars[] = u"0123456789.,+-% ";
    const auto isValueChar = [](QChar c) {
        return std::char_traits<char16_t>::find(kValueChars, std::size(kValueChars) - 1,
                                                c.unicode()) != nullptr;
    };
    if (text.isEmpty() || !std::all_of(text.cbegin(), text.cend(), isValueChar))
        return false;
    QList<quint32> indexes;
    QList<QPointF> positions;
    int64_t x = 0;
    int64_t inked = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const Glyph* glyph = GlyphFor(c);
        if (!glyph || (i > 0 && !Joins(text[i - 1].unicode(), c)))
            return false;
        indexes.push_back(glyph->index);
        positions.push_back(QPointF(static_cast<qreal>(x) / kUnit, glyph->baseline));
        x += glyph->advance;
        if (c != u' ')
            inked = x;
    }
    // Every pair joined: all glyphs come from one font.
    if (const Glyph* glyph = GlyphFor(text[0].unicode()))
        piece.run.setRawFont(glyph->font);
    piece.run.setGlyphIndexes(indexes);
    piece.run.setPositions(positions);
    piece.advance = x;
    piece.naturalWidth = static_cast<qreal>(inked) / kUnit;
    return true;
}

KeptPiecesLabel::Piece& KeptPiecesLabel::PieceFor(const QString& text)
{
    auto [at, fresh] = m_Pieces.try_emplace(text);
    Piece& piece = at->second;
    piece.lastPaint = m_Paints;
    if (!fresh || Compose(text, piece))
        return piece;
    piece.layout = LayOut(text);
    piece.advance = ToUnits(QFontMetricsF(m_Font).horizontalAdvance(text));
    piece.naturalWidth = piece.layout->lineAt(0).naturalTextWidth();
    return piece;
}

void KeptPiecesLabel::Piece::Draw(QPainter& painter, const QPointF& at) const
{
    if (layout)
        layout->lineAt(0).draw(&painter, at);
    else
        painter.drawGlyphRun(at, run);
}

void KeptPiecesLabel::ForgetUnusedPieces()
{
    if (m_Pieces.size() <= kMostPieces)
        return;
    for (auto it = m_Pieces.begin(); it != m_Pieces.end();)
        it = it->second.lastPaint == m_Paints ? std::next(it) : m_Pieces.erase(it);
}

void KeptPiecesLabel::TakeFont(const QFont& font)
{
    // The layouts hold the glyphs of one font at one resolution.
    if (font == m_Font && logicalDpiY() == m_Dpi)
        return;
    m_Pieces.clear();
    m_Glyphs = {};
    m_Pairs.clear();
    m_Picture = {};
    m_Font = font;
    m_Dpi = logicalDpiY();
    const QFontMetricsF metrics(m_Font);
    m_Metrics.halfX = fontMetrics().horizontalAdvance(u'x') / 2;
    m_Metrics.tab = std::max<int64_t>(1, std::lround(metrics.horizontalAdvance(u'x') * 8)) * kUnit;
    m_Metrics.leading = metrics.leading();
    m_Metrics.lineHeight = LayOut(QStringLiteral("x"))->lineAt(0).height();
}

KeptPiecesLabel::Placement KeptPiecesLabel::Place(const QRect& r)
{
    Placement placement;
    // A carriage return shows as a blank, as in the stock label.
    QString content = text();
    content.replace(u'\r', u' ');
    const QStringView all(content);
    // Lines go down from the top, each on a whole pixel, until one reaches
    // the rectangle's bottom (later lines are not drawn).
    qreal& height = placement.height;
    height = -m_Metrics.leading;
    qsizetype lineStart = 0;
    while (lineStart < all.size() && height < r.height()) {
        qsizetype lineEnd = all.indexOf(u'\n', lineStart);
        if (lineEnd < 0)
            lineEnd = all.size();
        height = std::ceil(height + m_Metrics.leading);
        const qreal y = height;
        height += m_Metrics.lineHeight;
        int64_t x = 0;
        qreal lineWidth = 0;
        qsizetype pieceStart = lineStart;
        for (bool first = true;; first = false) {
            qsizetype pieceEnd = all.indexOf(u'\t', pieceStart);
            if (pieceEnd < 0 || pieceEnd > lineEnd)
                pieceEnd = lineEnd;
            if (pieceEnd > pieceStart) {
                const QString pieceText = all.sliced(pieceStart, pieceEnd - pieceStart).toString();
                const Piece& piece = PieceFor(pieceText);
                const Placed placed{&piece, QPointF(r.x() + static_cast<qreal>(x) / kUnit, r.y() + y)};
                // A name is what comes before a line's first tab; a line
                // without one is all value.
                if (first && pieceEnd < lineEnd) {
                    placement.names.push_back(placed);
                    placement.nameTexts += pieceText;
                } else {
                    placement.values.push_back(placed);
                }
                lineWidth = static_cast<qreal>(x) / kUnit + piece.naturalWidth;
                x += piece.advance;
            }
            if (pieceEnd == lineEnd)
                break;
            x = NextTabStop(x, m_Metrics.tab);
            pieceStart = pieceEnd + 1;
        }
        placement.nameTexts += u'\n';
        placement.width = std::max(placement.width, lineWidth);
        lineStart = lineEnd + 1;
    }
    return placement;
}

void KeptPiecesLabel::paintEvent(QPaintEvent* e)
{
    if (!TakesKeptPath()) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter painter(this);
    TakeFont(painter.font());
    ++m_Paints;

    // The text's rectangle as the label lays it out: inside the margin, and
    // with a frame but no indent, half an 'x' in from the left and the top.
    QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    int indentPx = indent();
    if (indentPx < 0 && frameWidth())
        indentPx = m_Metrics.halfX - margin();
    if (indentPx > 0)
        r.adjust(indentPx, indentPx, 0, 0);
    const Placement placement = Place(r);

    // As the style draws a label's text: in the label's text colour, clipped
    // to the rectangle where the text does not fit into it.
    QStyleOption option;
    option.initFrom(this);
    const QPen pen(option.palette.brush(foregroundRole()), painter.pen().widthF());
    const bool clip =
        !QRectF(r).contains(QRectF(r.x(), r.y(), placement.width, placement.height));
    const auto drawPieces = [&](QPainter& p, const std::vector<Placed>& pieces) {
        p.setPen(pen);
        if (clip)
            p.setClipRect(r, Qt::IntersectClip);
        for (const Placed& placed : pieces)
            placed.piece->Draw(p, placed.at);
    };
    const auto drawFrameAndNames = [&](QPainter& p) {
        drawFrame(&p);
        drawPieces(p, placement.names);
    };

    // The frame and the names come from the kept picture where the label
    // has a solid background of its own; the values are drawn over them.
    const QBrush background = palette().brush(backgroundRole());
    if (!autoFillBackground() || background.style() != Qt::SolidPattern ||
        !background.isOpaque()) {
        m_Picture = {};
        drawFrameAndNames(painter);
    } else {
        PictureKey key{placement.nameTexts, size(), r, clip, palette().cacheKey(), style(),
                       {frameStyle(), lineWidth(), midLineWidth()}, devicePixelRatioF()};
        if (!(key == m_PictureKey) || m_Picture.isNull()) {
            // As the widget paints itself: its background, its frame, then
            // the names, with a painter set up from the widget.
            QPixmap picture(size() * key.pixelRatio);
            picture.setDevicePixelRatio(key.pixelRatio);
            {
                QPainter p(&picture);
                initPainter(&p);
                p.fillRect(rect(), background);
                drawFrameAndNames(p);
            }
            m_Picture = std::move(picture);
            ++m_PicturesMade;
            m_PictureKey = std::move(key);
        }
        painter.drawPixmap(0, 0, m_Picture);
    }
    drawPieces(painter, placement.values);
    ForgetUnusedPieces();
}
