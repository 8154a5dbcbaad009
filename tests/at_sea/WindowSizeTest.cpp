// The main window at other sizes: at the smallest size and at 1920 x 1080
// every shown control lies inside the window (the left column's by scrolling
// its column), the extra room goes to the echogram and the console, the
// echogram's depth axis agrees with what the pointer reads at its lines, and
// the stored size comes back with the settings.

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "at_sea/EchogramMenu.h"
#include "at_sea/LiveInstrument.h"
#include "display/FrameLayout.h"
#include "platform/UserSettings.h"
#include "support/MainWindowFixture.h"
#include "support/TestPaths.h"
#include "ui/ControlTable.h"

#include "../playback/PlaybackHarness.h"

namespace {

const QSize kDefaultSize(1062, 813);

// Resizes the shared window and lets the layout and the redraw happen.
void ResizeTo(CVessaDlg& dlg, QSize size)
{
    dlg.resize(size);
    QApplication::processEvents();
}

// Gives the shared window its default size back whatever the test did.
struct DefaultSizeAfter {
    CVessaDlg& dlg;
    ~DefaultSizeAfter() { ResizeTo(dlg, kDefaultSize); }
};

QRect InWindow(CVessaDlg& dlg, QWidget* w)
{
    return QRect(w->mapTo(&dlg, QPoint(0, 0)), w->size());
}

// Every shown control of the table inside the window; the left column's once
// its column has scrolled to it.
void ExpectEveryControlInside(CVessaDlg& dlg)
{
    auto* column = dlg.findChild<QScrollArea*>(QStringLiteral("leftColumn"));
    ASSERT_NE(column, nullptr);
    const QRect window = dlg.rect();
    for (const ControlDef& item : MainWindowControls()) {
        if (item.visibility != Visibility::Shown)
            continue;
        QWidget* control = dlg.Control(item.id);
        if (column->isAncestorOf(control)) {
            column->ensureWidgetVisible(control, 0, 0);
            QApplication::processEvents();
            const QRect shown(control->mapTo(column->viewport(), QPoint(0, 0)), control->size());
            EXPECT_TRUE(column->viewport()->rect().contains(shown)) << item.id;
        }
        EXPECT_TRUE(control->isVisible()) << item.id;
        EXPECT_TRUE(window.contains(InWindow(dlg, control))) << item.id << " at " << dlg.width() << "x"
                                                             << dlg.height();
    }
    // The display and the console never overlap their neighbours.
    const QRect display = InWindow(dlg, dlg.Control(Id::Display));
    const QRect console = InWindow(dlg, dlg.Control(Id::Console));
    EXPECT_FALSE(display.intersects(console));
    EXPECT_FALSE(display.intersects(InWindow(dlg, dlg.Control(Id::ColorPalette))));
    EXPECT_FALSE(console.intersects(InWindow(dlg, dlg.Button(Id::Exit))));
    EXPECT_GE(display.left(), InWindow(dlg, column).right());
}

// The depth the pointer reads at display row y of the newest column, and the
// amplitude there ("Ping 6  14:03:22  10.00 m  amplitude 490").
struct Reading {
    double depthM = -1.0;
    int amplitude = -1;
};

Reading ReadAt(CVessaDlg& dlg, int x, int y)
{
    QTest::mouseMove(dlg.Control(Id::Display), QPoint(x - 1, y - 1));
    QTest::mouseMove(dlg.Control(Id::Display), QPoint(x, y));
    QCoreApplication::processEvents();
    const std::string shown = dlg.PointerReadoutShown();
    Reading reading;
    const size_t metres = shown.find(" m  amplitude ");
    if (metres == std::string::npos)
        return reading;
    reading.depthM = std::atof(shown.c_str() + shown.rfind("  ", metres - 1) + 2);
    reading.amplitude = std::atoi(shown.c_str() + metres + 14);
    return reading;
}

// The rows of the depth grid's dotted lines as the frame layer holds them:
// grey dots in a stretch of the echogram between two time lines.
std::vector<int> GridRowsDrawn(CVessaDlg& dlg)
{
    const QImage& frame = dlg.Echogram().Layer(1);
    const int W = frame.width();
    std::vector<int> rows;
    for (int y = kEchogramTop + 1; y < frame.height() - kEchogramBottomMargin; ++y) {
        int dots = 0;
        for (int x = W - 200; x < W - 190; ++x)
            dots += frame.pixel(x, y) == qRgb(100, 100, 100);
        if (dots >= 4)
            rows.push_back(y);
    }
    return rows;
}

// A ping like RampPing but with one bright sample (1000) among faint ones
// (3): sample 49, drawn from 10.0 m down.
std::string BrightPingAtTenMetres(int number)
{
    std::string text = "#DeviceID 12\r\n#Ping " + std::to_string(number) +
                       "\r\n#Range,m 20\r\n#OutputMode 5\r\n#NSamples 100\r\n#Resolution 200\r\n"
                       "#Altitude 12.0\r\n##DataStart\r\n";
    for (int k = 0; k < 100; ++k)
        text += k == 49 ? "1000\r\n" : "3\r\n";
    return text + "##DataEnd\r\n";
}

// The first pixel row of column x of the echogram layer at least as bright
// as grey 200 (Gray Inverse, linear), or -1.
int FirstBrightRow(CVessaDlg& dlg, int x)
{
    const QImage& echo = dlg.Echogram().Layer(0);
    for (int y = kEchogramTop; y < echo.height() - kEchogramBottomMargin; ++y)
        if (qRed(echo.pixel(x, y)) >= 200)
            return y;
    return -1;
}

// At each depth grid line the frame shows on a 20 m display (5 m apart), the
// pointer reads that line's depth to a pixel row over the ramp ping (the
// column before the newest), and the ramp's sample drawn there: sample k
// reads 10 k and is drawn down to (k + 1) x 0.2 m. In the newest column the
// bright echo at 10.0 m starts at the 10.0 m line.
void ExpectAxisAgreesWithPixels(CVessaDlg& dlg)
{
    const int W = dlg.Echogram().Width();
    const int H = dlg.Echogram().Height();
    ASSERT_EQ(dlg.Echogram().Layer(0).width(), W);
    ASSERT_EQ(dlg.Echogram().Layer(1).height(), H);
    const std::vector<int> rows = GridRowsDrawn(dlg);
    ASSERT_EQ(rows.size(), 3u) << W << "x" << H;
    const double metresPerRow = 20.0 / (H - 60);
    for (size_t k = 0; k < rows.size(); ++k) {
        const double lineM = 5.0 * static_cast<double>(k + 1);
        const Reading reading = ReadAt(dlg, W - 152, rows[k]);
        EXPECT_NEAR(reading.depthM, lineM, metresPerRow + 0.005) << "line " << k << " at " << W << "x" << H;
        const int sample = static_cast<int>(reading.depthM / 0.2 + 0.999) - 1;
        EXPECT_NEAR(reading.amplitude, 10 * sample, 10) << "line " << k << " at " << W << "x" << H;
    }
    EXPECT_NEAR(FirstBrightRow(dlg, W - 151), rows[1], 1) << W << "x" << H;
}

TEST(WindowSize, SmallestAndFullHdKeepEveryControlAndTheEchogramTrue)
{
    CVessaDlg& dlg = StartedMainWindow();
    ASSERT_TRUE(ShowFocused(dlg));
    const DefaultSizeAfter restore{dlg};
    DisconnectInstrument();
    TypeIntoList(dlg, Id::DisplayRange, "Auto Range");
    TypeIntoList(dlg, Id::ColorPalette, "Gray Inverse");
    const struct PaletteBack {
        CVessaDlg& dlg;
        ~PaletteBack() { TypeIntoList(dlg, Id::ColorPalette, "Rainbow (Black Background)"); }
    } paletteBack{dlg};
    TypeIntoList(dlg, Id::DataScale, "Linear Scale");
    // A playback redraws every fifth ping, so one of the first five draws; a
    // new size draws the newest pings again.
    TempFolder folder;
    std::string log;
    for (int number = 5; number < 10; ++number)
        log += RampPing(number, "20261213 14:03:21.00");
    WriteBytes(folder.File("ramp.log"), log + BrightPingAtTenMetres(10));
    StartedDialogs().fileAnswers.push_back(folder.File("ramp.log"));
    QTest::mouseClick(dlg.Button(Id::SelectInputFile), Qt::LeftButton);
    ASSERT_TRUE(InEndedState(dlg));

    // The smallest size fits a 1280 x 720 screen; the echogram is lower.
    ResizeTo(dlg, dlg.minimumSize());
    EXPECT_LE(dlg.width(), 1260);
    EXPECT_LE(dlg.height(), 650);
    EXPECT_LT(dlg.Echogram().Height(), 488);
    ExpectEveryControlInside(dlg);
    ExpectAxisAgreesWithPixels(dlg);
    dlg.grab().save(QString::fromStdString(BuildDir() + "/window-smallest.png"));

    // At full HD the extra room goes to the echogram and the console; the
    // left column and the top bar stay.
    const QRect connectBefore = InWindow(dlg, dlg.Button(Id::Connect));
    ResizeTo(dlg, QSize(1920, 1080));
    ASSERT_EQ(dlg.size(), QSize(1920, 1080));
    EXPECT_EQ(dlg.Echogram().Width(), 795 + 1920 - 1062);
    EXPECT_GT(dlg.Echogram().Height(), 488);
    EXPECT_GT(dlg.Control(Id::Console)->height(), 122);
    EXPECT_EQ(InWindow(dlg, dlg.Button(Id::Connect)), connectBefore);
    ExpectEveryControlInside(dlg);
    ExpectAxisAgreesWithPixels(dlg);
    dlg.grab().save(QString::fromStdString(BuildDir() + "/window-1920x1080.png"));
    // Night colours and the depth figure at this size, each switched back.
    ASSERT_TRUE(PickFromEchogramMenu(dlg, Qt::Key_G));
    ASSERT_TRUE(PickFromEchogramMenu(dlg, Qt::Key_F));
    QApplication::processEvents();
    dlg.grab().save(QString::fromStdString(BuildDir() + "/window-1920x1080-night-figure.png"));
    EXPECT_EQ(dlg.Echogram().DepthFigureDrawn().depth, "12.00 m");
    ASSERT_TRUE(PickFromEchogramMenu(dlg, Qt::Key_G));
    ASSERT_TRUE(PickFromEchogramMenu(dlg, Qt::Key_F));

    ResizeTo(dlg, kDefaultSize);
    EXPECT_EQ(dlg.Control(Id::Display)->geometry(), QRect(257, 102, 795, 488));
    ExpectAxisAgreesWithPixels(dlg);
}

// At 1280 x 640 the echogram is lower and the depth figure with it: it no
// longer covers a quarter of the echogram.
TEST(WindowSize, ALowWindowScalesTheDepthFigure)
{
    CVessaDlg& dlg = StartedMainWindow();
    ASSERT_TRUE(ShowFocused(dlg));
    const DefaultSizeAfter restore{dlg};
    ASSERT_TRUE(PickFromEchogramMenu(dlg, Qt::Key_F));
    QApplication::processEvents();
    const auto figureBoxRows = [&] {
        const QImage shown = dlg.ComposedDisplay();
        int rows = 0;
        while (36 + rows < shown.height() && shown.pixel(48, 36 + rows) == qRgb(12, 12, 12))
            ++rows;
        return rows;
    };
    const int rowsAtDefault = figureBoxRows();
    ASSERT_GT(rowsAtDefault, 40);

    ResizeTo(dlg, QSize(1280, 640));
    ASSERT_EQ(dlg.size(), QSize(1280, 640));
    EXPECT_LT(figureBoxRows(), rowsAtDefault * 3 / 4);
    dlg.grab().save(QString::fromStdString(BuildDir() + "/window-1280x640.png"));
    ASSERT_TRUE(PickFromEchogramMenu(dlg, Qt::Key_F));
}

// In a low window the readouts (GPS data, sensors, progress) stay in view
// without any scrolling, below the parameters' scroll area, and stay there
// while the operator scrolls the parameters with the wheel; every control is
// still brought wholly inside, at every size the window is used at.
TEST(WindowSize, ALowWindowKeepsTheReadoutsInViewAndEveryControlReachable)
{
    CVessaDlg& dlg = StartedMainWindow();
    ASSERT_TRUE(ShowFocused(dlg));
    const DefaultSizeAfter restore{dlg};
    auto* column = dlg.findChild<QScrollArea*>(QStringLiteral("leftColumn"));
    ASSERT_NE(column, nullptr);
    const auto readoutsShown = [&] {
        const QRect parameters = InWindow(dlg, column);
        for (int id : {Id::GpsPanel, Id::SensorsPanel, Id::Progress}) {
            QWidget* control = dlg.Control(id);
            const QRect at = InWindow(dlg, control);
            if (!control->isVisible() || !dlg.rect().contains(at) || at.intersects(parameters) ||
                column->isAncestorOf(control))
                return false;
        }
        return true;
    };
    for (const QSize size : {QSize(1280, 640), QSize(1062, 813), QSize(1920, 1050)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        ResizeTo(dlg, size);
        ASSERT_EQ(dlg.size(), size);
        EXPECT_TRUE(readoutsShown());
        // The parameters scroll only when the window is too low for them.
        EXPECT_EQ(column->verticalScrollBar()->isVisible(), size.height() < 700);
        ExpectEveryControlInside(dlg);
        EXPECT_TRUE(readoutsShown());
    }

    ResizeTo(dlg, QSize(1280, 640));
    column->verticalScrollBar()->setValue(0);
    // Tab from the first parameter through the rest: each field the focus
    // reaches is shown whole, and the readouts stay where they are.
    const QRect readoutsAt = InWindow(dlg, dlg.Control(Id::SensorsPanel));
    QTest::mouseClick(dlg.List(Id::Range)->lineEdit(), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return dlg.List(Id::Range)->hasFocus(); }));
    int reached = 0;
    for (int press = 0; press < 12; ++press) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        if (!column->isAncestorOf(focus))
            break;
        ++reached;
        const QRect shown(focus->mapTo(column->viewport(), QPoint(0, 0)), focus->size());
        EXPECT_TRUE(column->viewport()->rect().contains(shown))
            << focus->metaObject()->className() << " at " << shown.y() << "+" << shown.height();
        EXPECT_EQ(InWindow(dlg, dlg.Control(Id::SensorsPanel)), readoutsAt);
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    EXPECT_GE(reached, 10);  // eight lists and two buttons
    column->verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    dlg.grab().save(QString::fromStdString(BuildDir() + "/window-1280x640-readouts.png"));
    // The wheel over the parameters brings the lowest of them, the device
    // label, wholly into view; the readouts do not move.
    const QRect readoutsBefore = InWindow(dlg, dlg.Control(Id::SensorsPanel));
    QWidget* label = dlg.Control(Id::DeviceLabel);
    const auto labelInView = [&] {
        const QRect shown(label->mapTo(column->viewport(), QPoint(0, 0)), label->size());
        return column->viewport()->rect().contains(shown);
    };
    ASSERT_FALSE(labelInView());
    for (int turn = 0; turn < 10 && !labelInView(); ++turn) {
        const QPoint at(60, 40);
        QWheelEvent wheel(at, column->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(column->viewport(), &wheel);
        QApplication::processEvents();
    }
    EXPECT_TRUE(labelInView());
    EXPECT_EQ(InWindow(dlg, dlg.Control(Id::SensorsPanel)), readoutsBefore);
    EXPECT_TRUE(readoutsShown());
    dlg.grab().save(QString::fromStdString(BuildDir() + "/window-1280x640-scrolled.png"));
}

TEST(WindowSize, TheStoredSizeComesBackWithTheSettings)
{
    CVessaDlg& dlg = StartedMainWindow();
    ASSERT_TRUE(ShowFocused(dlg));
    const DefaultSizeAfter restore{dlg};
    const QSize stored(1300, 760);
    const QVariant before = UserSettings().value(QStringLiteral("Window/Geometry"));
    ResizeTo(dlg, stored);
    // Stored a moment after the last change.
    ASSERT_TRUE(WaitUntil([&] {
        const QVariant now = UserSettings().value(QStringLiteral("Window/Geometry"));
        return now.isValid() && now != before;
    }, std::chrono::seconds(5)));
    ResizeTo(dlg, kDefaultSize);
    dlg.LoadSettings();
    QApplication::processEvents();
    EXPECT_EQ(dlg.size(), stored);
    EXPECT_EQ(dlg.Echogram().Width(), 795 + 1300 - 1062);
}

}  // namespace
