#pragma once
// A plain-text label that keeps the laid-out pieces of its text.
//
// The readout panels hold lines of "name<TAB><TAB>value" that change at every
// ping, but only in their values: a stock label shapes every line anew at
// each paint, most of it the same names again. This label cuts its text into
// lines and each line at its tabs, keeps the shaped layout of every piece it
// has drawn (by text), and places the pieces where the stock label's layout
// puts them: lines from the top on whole pixels, tabs at every eight 'x'
// widths. What it paints is the stock label's picture, pixel for pixel.
//
// Only the panels' kind of label takes this path: plain, enabled, left and
// top aligned, no word wrap, no buddy, printable ASCII with tabs and line
// ends. Any other label paints as QLabel does.

#include <QFont>
#include <QLabel>
#include <QString>
#include <QTextLayout>

#include <cstdint>
#include <map>
#include <memory>

class KeptPiecesLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // Pieces whose layout is kept now.
    size_t KeptPieces() const { return m_Pieces.size(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    struct Piece {
        std::unique_ptr<QTextLayout> layout;
        // The piece's advance in 1/64 px, as the line's layout counts it.
        int64_t advance = 0;
        qreal naturalWidth = 0;
        uint64_t lastPaint = 0;
    };

    bool TakesKeptPath() const;
    Piece& PieceFor(const QString& text);
    void ForgetUnusedPieces();

    // Kept layouts beyond this are dropped when a paint did not use them.
    static constexpr size_t kMostPieces = 128;
    std::map<QString, Piece> m_Pieces;
    QFont m_Font;
    uint64_t m_Paints = 0;
};
