// Night colours on the running window: switched from the context menu and
// stored, a dark palette for the controls and the console, the echogram
// dimmed and reddened on the screen but saved in day colours, and back.

#include <QApplication>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>


#include "at_sea/EchogramMenu.h"
#include "platform/UserSettings.h"
#include "support/MainWindowFixture.h"
#include "support/TestPaths.h"
#include "ui/ControlTable.h"

namespace {

void ToggleNightFromMenu(CVessaDlg& dlg)
{
    ASSERT_TRUE(PickFromEchogramMenu(dlg, Qt::Key_G));
}

// The brightest channel sum over the display as the screen shows it and as
// it is composed for a saved image.
struct Brightness {
    int screen = 0;
    int composed = 0;
};

Brightness DisplayBrightness(CVessaDlg& dlg)
{
    const QImage screen = dlg.Control(Id::Display)->grab().toImage();
    const QImage composed = dlg.ComposedDisplay();
    Brightness b;
    for (int y = 0; y < composed.height(); y += 3)
        for (int x = 0; x < composed.width(); x += 3) {
            const QColor s = screen.pixelColor(x, y);
            const QColor c = composed.pixelColor(x, y);
            b.screen = std::max(b.screen, s.red() + s.green() + s.blue());
            b.composed = std::max(b.composed, c.red() + c.green() + c.blue());
        }
    return b;
}

// Pixels of the window outside the echogram display as light as a day
// background; the night palette has none but a few of text and frames.
int BrightPixelsOutsideDisplay(CVessaDlg& dlg)
{
    const QImage window = dlg.grab().toImage();
    QWidget* display = dlg.Control(Id::Display);
    const QRect displayRect(display->mapTo(&dlg, QPoint(0, 0)), display->size());
    int bright = 0;
    for (int y = 0; y < window.height(); ++y)
        for (int x = 0; x < window.width(); ++x)
            if (!displayRect.contains(x, y) && window.pixelColor(x, y).lightness() > 160)
                ++bright;
    return bright;
}

TEST(NightModeWindow, DarkWindowDimDisplayStoredAndBack)
{
    CVessaDlg& dlg = StartedMainWindow();
    ASSERT_TRUE(ShowFocused(dlg));
    if (dlg.Options().Night())
        ToggleNightFromMenu(dlg);
    const int dayWindow = dlg.palette().color(QPalette::Window).lightness();

    ToggleNightFromMenu(dlg);
    EXPECT_TRUE(dlg.Options().Night());
    EXPECT_TRUE(UserSettings().value("Display/Night").toBool());
    EXPECT_LT(dlg.palette().color(QPalette::Window).lightness(), 40);
    auto* console = dlg.findChild<QPlainTextEdit*>();
    ASSERT_NE(console, nullptr);
    EXPECT_LT(console->palette().color(QPalette::Base).lightness(), 40);
    const QColor text = console->palette().color(QPalette::Text);
    EXPECT_GT(text.red(), 2 * text.green());

    // The pointer off the echogram, so its readout box is not measured.
    QTest::mouseMove(&dlg, QPoint(5, 5));
    dlg.Control(Id::Display)->findChild<QWidget*>("pointerReadout")->hide();
    const Brightness night = DisplayBrightness(dlg);
    EXPECT_GT(night.composed, 400);  // the yellow labels, the colour bar
    EXPECT_LT(night.screen, night.composed / 2);
    dlg.grab().save(QString::fromStdString(BuildDir() + "/night.png"));
    EXPECT_LT(BrightPixelsOutsideDisplay(dlg), 200)
        << "a control with a day background would dazzle at night (see night.png)";

    ToggleNightFromMenu(dlg);
    EXPECT_FALSE(dlg.Options().Night());
    EXPECT_FALSE(UserSettings().value("Display/Night").toBool());
    EXPECT_EQ(dlg.palette().color(QPalette::Window).lightness(), dayWindow);
    const Brightness day = DisplayBrightness(dlg);
    EXPECT_EQ(day.screen, day.composed);
}

}  // namespace
