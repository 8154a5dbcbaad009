#pragma once
// A progress bar that keeps the picture of each value it has painted.
//
// The style's bar (gradients and antialiased rounded outlines) costs many
// times what copying a small picture costs, and a bar stepped at every ping
// shows the same few dozen values again and again. A picture is made as the
// widget paints itself (its background, then the style's bar) and all are
// dropped as soon as anything else they show changes: size, range, state,
// palette, style, font or text. A busy bar (no range) animates and is
// painted as usual.
//
// The bar can also hold its value for a batch of steps: each setValue of a
// QProgressBar queries the style, raises an accessibility event and asks for
// a repaint, while only the value at the end of the batch is ever painted.

#include <QPixmap>
#include <QProgressBar>
#include <QStyleOptionProgressBar>

#include <map>
#include <optional>

class KeptProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit KeptProgressBar(QWidget* parent) : QProgressBar(parent) {}

    // Pictures kept now.
    size_t KeptPictures() const { return m_Pictures.size(); }

    // Shows `value`: at once, or, while a hold is open, when the last open
    // hold ends.
    void ShowValue(int value);

    // While one lives, the values given to ShowValue are recorded and only
    // the last one is set when the outermost hold ends.
    class Hold {
    public:
        explicit Hold(KeptProgressBar& bar);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        KeptProgressBar& m_Bar;
    };

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    // Everything a picture depends on besides the value.
    struct Look {
        QStyleOptionProgressBar option;
        qint64 paletteKey = 0;
        const QStyle* style = nullptr;
        qreal pixelRatio = 0;
        bool operator==(const Look& other) const;
    };
    const QPixmap& Picture(const QStyleOptionProgressBar& option);

    // Far above the values a bar of the program shows; a bar of a wider
    // range starts its pictures afresh past it.
    static constexpr size_t kMostPictures = 256;
    std::map<int, QPixmap> m_Pictures;
    Look m_Look;
    int m_Holds = 0;
    std::optional<int> m_HeldValue;
};
