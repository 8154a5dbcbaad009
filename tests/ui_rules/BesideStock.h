#pragma once
// A widget that keeps pictures of what it paints, shown in one window beside
// the stock widget it stands in for, so a test can compare what both paint.

#include <QImage>
#include <QPixmap>
#include <QWidget>

template <class Kept, class Stock>
struct BesideStock {
    QWidget window;
    Kept* kept = new Kept(&window);
    Stock* stock = new Stock(&window);

    // Does the same to both.
    template <class Change>
    void Both(Change change)
    {
        change(static_cast<Stock&>(*kept));
        change(*stock);
    }
    bool LookAlike() const { return kept->grab().toImage() == stock->grab().toImage(); }
};
