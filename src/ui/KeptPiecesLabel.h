#pragma once
// A plain-text label that keeps the laid-out pieces of its text.
//
// The readout panels hold lines of "name<TAB><TAB>value" that change at every
// ping, but only in their values: a stock label shapes every line anew at
// each paint, most of it the same names again. This label cuts its text into
// lines and each line at its tabs, and places the pieces where the stock
// label's layout puts them: lines from the top on whole pixels, tabs at every
// eight 'x' widths. It keeps
// - a picture of its background, frame and names (what comes before each
//   line's first tab), made again only when one of them changes;
// - the shaped layout of every other piece it has drawn, by text;
// - the glyph of each character, so that a new value made of digits and signs
//   is placed glyph by glyph instead of being shaped, where the font kerns
//   none of its pairs.
// What it paints is the stock label's picture, pixel for pixel.
//
// Only the panels' kind of label takes this path: plain, enabled, left and
// top aligned, no word wrap, no buddy, printable ASCII with tabs and line
// ends. Any other label paints as QLabel does.

#include <QFont>
#include <QGlyphRun>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QRawFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class KeptPiecesLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // Pieces whose layout is kept now.
    size_t KeptPieces() const { return m_Pieces.size(); }
    // Of them, those placed glyph by glyph.
    size_t ComposedPieces() const
    {
        return static_cast<size_t>(std::count_if(m_Pieces.begin(), m_Pieces.end(),
                                                 [](const auto& p) { return !p.second.layout; }));
    }
    // Pictures of the background, frame and names made so far.
    int PicturesMade() const { return m_PicturesMade; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    struct Piece {
        // A shaped layout, or, for a value, its glyphs placed one by one.
        std::unique_ptr<QTextLayout> layout;
        QGlyphRun run;
        // The piece's advance in 1/64 px, as the line's layout counts it.
        int64_t advance = 0;
        qreal naturalWidth = 0;
        uint64_t lastPaint = 0;
        void Draw(QPainter& painter, const QPointF& at) const;
    };
    struct Placed {
        const Piece* piece;
        QPointF at;
    };
    // Where the text's pieces go: the names (before each line's first tab)
    // and the values, with the extent of the lines laid out.
    struct Placement {
        std::vector<Placed> names;
        std::vector<Placed> values;
        QString nameTexts;  // the names, a line each
        qreal width = 0;
        qreal height = 0;
    };

    // Everything the kept picture (background, frame, names) shows.
    struct PictureKey {
        QString names;
        QSize size;
        QRect text;
        bool clip = false;
        qint64 palette = 0;
        const QStyle* style = nullptr;
        std::array<int, 3> frame{};
        qreal pixelRatio = 0;
        bool operator==(const PictureKey&) const = default;
    };

    // One character's glyph, for values placed glyph by glyph.
    struct Glyph {
        enum State : uint8_t { kUnknown, kUsable, kUnusable } state = kUnknown;
        QRawFont font;
        quint32 index = 0;
        qreal baseline = 0;
        int64_t advance = 0;
    };
    static constexpr char16_t kGlyphChars = 128;

    bool TakesKeptPath() const;
    // Starts afresh when the painter's font or the resolution changed.
    void TakeFont(const QFont& font);
    Placement Place(const QRect& r);
    std::unique_ptr<QTextLayout> LayOut(const QString& text) const;
    const Glyph* GlyphFor(char16_t c);
    bool Joins(char16_t a, char16_t b);
    bool Compose(const QString& text, Piece& piece);
    Piece& PieceFor(const QString& text);
    void ForgetUnusedPieces();

    // Kept layouts beyond this are dropped when a paint did not use them.
    static constexpr size_t kMostPieces = 128;
    std::map<QString, Piece> m_Pieces;
    QFont m_Font;
    // The font's measures the stock layout uses.
    struct {
        int halfX = 0;     // half an 'x', in whole pixels
        int64_t tab = 0;   // the tab stops' distance, in 1/64 px
        qreal leading = 0;
        qreal lineHeight = 0;
    } m_Metrics;
    std::array<Glyph, kGlyphChars> m_Glyphs{};
    std::map<std::pair<char16_t, char16_t>, bool> m_Pairs;
    QPixmap m_Picture;
    PictureKey m_PictureKey;
    int m_Dpi = 0;
    uint64_t m_Paints = 0;
    int m_PicturesMade = 0;
};
