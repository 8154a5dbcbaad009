// The about box's list of keys: it names Escape, and every line of it fits
// inside the box.

#include <QLabel>

#include <gtest/gtest.h>

#include "support/TestPaths.h"
#include "ui/AboutBox.h"

TEST(AboutBox, TheKeyListNamesEscapeAndFits)
{
    AboutBox box(nullptr);
    box.show();
    auto* keys = box.findChild<QLabel*>(QStringLiteral("keyList"));
    ASSERT_NE(keys, nullptr);
    const QString text = keys->text();
    EXPECT_TRUE(text.contains(QStringLiteral("Escape  exit"))) << text.toStdString();
    const QRect needed = keys->fontMetrics().boundingRect(keys->contentsRect(), Qt::AlignLeft | Qt::AlignTop, text);
    EXPECT_LE(needed.height(), keys->contentsRect().height());
    EXPECT_LE(needed.width(), keys->contentsRect().width());
    EXPECT_LE(keys->geometry().bottom(), box.height());
    box.grab().save(QString::fromStdString(BuildDir() + "/about-box.png"));
}
