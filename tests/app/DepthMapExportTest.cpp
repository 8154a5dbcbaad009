// The window's "Export depth map...": the dialog of its own (order, tide
// file, sound speed) driven by keys, its choices reaching the survey and
// coming back at the next open; the automatic grid following the survey's
// line spacing; and the rules behind both.

#include <QApplication>
#include <QElapsedTimer>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "app/CVessaDlg.h"
#include "app/DepthMapGrid.h"
#include "platform/DepthMapChoices.h"
#include "platform/UserSettings.h"
#include "support/MainWindowFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TestPaths.h"
#include "support/WhenShown.h"
#include "survey/Survey.h"
#include "ui/DepthMapDialog.h"

namespace {

TEST(DepthMapChoices, OrderAndSoundSpeed)
{
    struct Case {
        DepthMapChoices choices;
        const char* problem;  // empty: usable
    };
    const Case cases[] = {
        {{"1a", "", ""}, ""},
        {{"exclusive", "/tmp/tide.csv", "1480"}, ""},
        {{"2", "", " 1500.5 "}, ""},
        {{"1A", "", ""}, "The order \"1A\" is none of exclusive, special, 1a, 1b, 2."},
        {{"3", "", ""}, "The order \"3\" is none of exclusive, special, 1a, 1b, 2."},
        {{"1b", "", "1480x"}, "The sound speed \"1480x\" is not a number of m/s (e.g. 1480)."},
        {{"1b", "", "fast"}, "The sound speed \"fast\" is not a number of m/s (e.g. 1480)."},
        {{"1b", "", "340"}, "The sound speed 340 m/s is not one of water (1300 to 1700 m/s)."},
        {{"1b", "", "nan"}, "The sound speed \"nan\" is not a number of m/s (e.g. 1480)."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DepthMapChoicesProblem(c.choices), c.problem) << c.choices.order << " / " << c.choices.soundSpeed;
    EXPECT_EQ(ReadSoundSpeedText(" 1500.5 ").metresPerSecond, 1500.5);
    EXPECT_FALSE(ReadSoundSpeedText("").metresPerSecond.has_value());
}

// The cell is about a tenth of the line spacing in round sizes, never below
// the extent's own cell; the fill reaches past the middle between lines.
TEST(DepthMapGrid, CellAndFillFollowTheLineSpacing)
{
    struct Case {
        double spacing, width, height;
        double cell, fill;
    };
    const Case cases[] = {
        {8.0, 300, 400, 0.5, 6.0},       // the harbour: 0.5 m cells, 6 m fill
        {25.0, 300, 400, 2.0, 18.75},    // wider lines, larger cells
        {100.0, 3000, 3000, 10.0, 75.0},
        {2.0, 300, 400, 0.5, 1.5},       // close lines: three cells at least
        {8.0, 5000, 5000, 10.0, 30.0},   // the extent's cell wins
    };
    for (const Case& c : cases) {
        const DepthMapGrid grid = GridForLineSpacing(c.spacing, c.width, c.height);
        EXPECT_DOUBLE_EQ(grid.cell, c.cell) << c.spacing;
        EXPECT_DOUBLE_EQ(grid.fill, c.fill) << c.spacing;
    }
    // One line or no triangle: the extent's cell and the survey's own fill.
    const DepthMapGrid single = GridForLineSpacing(NAN, 300, 400);
    EXPECT_DOUBLE_EQ(single.cell, AutomaticCellSize(300, 400));
    EXPECT_TRUE(std::isnan(single.fill));
}

// The window's scripted dialogs, except that the depth map's own dialog is
// the real one on the screen.
class DialogsWithDepthMapDialog : public ScriptedDialogs {
public:
    std::optional<DepthMapChoices> AskDepthMapChoices(const DepthMapChoices& start) override
    {
        ++asked;
        return AskDepthMapChoicesOnScreen(start, *this, parent);
    }
    QWidget* parent = nullptr;
    int asked = 0;
};

// Opens the window's context menu as the Menu key does, walks down to
// "Export depth map..." with the arrow keys and presses Return.
void ChooseExportDepthMap(CVessaDlg& dlg)
{
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "no context menu";
        for (int step = 0; step < menu->actions().size(); ++step) {
            QTest::keyClick(menu, Qt::Key_Down);
            if (menu->activeAction() && menu->activeAction()->text() == "Export depth map...")
                break;
        }
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(20, 20), dlg.mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(&dlg, &event);
}

// The dialog once it is open and holds the keyboard focus, as the
// operator's keys need (on a loaded machine the focus comes a while after
// the dialog shows); after `patienceMs` it is taken as it is, so a dialog
// that never gets the focus fails the case instead of waiting for good.
DepthMapDialog* OpenDialog(const QElapsedTimer& since, int patienceMs = 10000)
{
    auto* dialog = qobject_cast<DepthMapDialog*>(QApplication::activeModalWidget());
    if (!dialog)
        return nullptr;
    const QWidget* focus = QApplication::focusWidget();
    if ((focus && focus->window() == dialog) || since.elapsed() > patienceMs)
        return dialog;
    return nullptr;
}

// Closes the dialog when an act leaves it open (a failed assertion), so the
// export returns and the case fails instead of a modal dialog waiting.
struct CloseWhenLeft {
    QDialog* dialog;
    ~CloseWhenLeft()
    {
        if (dialog->isVisible())
            dialog->reject();
    }
};

QJsonObject ReadJson(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QJsonDocument::fromJson(file.readAll()).object();
}

TEST(DepthMapExport, TheDialogsChoicesReachTheSurveyAndAreRemembered)
{
    QTemporaryDir dir;
    const std::string log = dir.path().toStdString() + "/harbour.log";
    const char* build = std::getenv("PELAGRIX_BUILD_DIR");
    const std::string command = std::string(build ? build : ".") + "/pelagrix-sim --survey-log '" + log + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // A tide of half a metre over any time the log may have.
    const std::string tide = dir.path().toStdString() + "/tide.csv";
    std::ofstream(tide) << "time_utc,level_m\n2000-01-01T00:00:00Z,0.5\n2100-01-01T00:00:00Z,0.5\n";

    auto owned = std::make_unique<DialogsWithDepthMapDialog>();
    DialogsWithDepthMapDialog& dialogs = *owned;
    auto window = std::make_unique<CVessaDlg>();
    window->SetDialogs(std::move(owned));
    window->OnInitDialog();
    CVessaDlg& dlg = *window;
    dialogs.parent = &dlg;
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));

    // First open: the defaults; the operator picks "special" with the
    // arrow key, types the tide file and a sound speed, first mistyped.
    std::string problemShown;
    DepthMapChoices shownFirst;
    QElapsedTimer firstOpen;
    firstOpen.start();
    ActWhenShown([&] { return OpenDialog(firstOpen); }, [&](QWidget* w) {
        auto* dialog = static_cast<DepthMapDialog*>(w);
        const CloseWhenLeft closer{dialog};
        shownFirst = dialog->Choices();
        auto* order = dialog->findChild<QComboBox*>("order");
        ASSERT_TRUE(order->hasFocus());
        QTest::keyClick(order, Qt::Key_Up);  // 1a -> special
        QTest::keyClick(order, Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(tide));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // to the browse button
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // to the sound speed
        QTest::keyClicks(QApplication::focusWidget(), "1480x");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        problemShown = dialog->findChild<QLabel*>("problem")->text().toStdString();
        ASSERT_TRUE(dialog->isVisible());
        dialog->grab().save(QString::fromStdString(BuildDir() + "/depth-map-dialog.png"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    dialogs.fileAnswers.push_back(log);
    ChooseExportDepthMap(dlg);
    ASSERT_EQ(dialogs.asked, 1);
    EXPECT_EQ(shownFirst, DepthMapChoices());
    EXPECT_EQ(problemShown, "The sound speed \"1480x\" is not a number of m/s (e.g. 1480).");
    ASSERT_TRUE(dialogs.Messages().empty()) << dialogs.Messages()[0];

    // The survey was judged by the order chosen and reduced by the tide.
    const QJsonObject qc = ReadJson(dir.path() + "/harbour.qc.json");
    EXPECT_EQ(qc["order"].toString(), "special");
    EXPECT_GT(qc["soundings"].toInt(), 1000);
    EXPECT_EQ(qc["reduced"].toInt(), qc["soundings"].toInt());
    // The sound speed scaled the depths: 1480 against the instrument's 1500.
    QFile soundings(dir.path() + "/harbour.soundings.csv");
    ASSERT_TRUE(soundings.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(soundings.readAll());
    EXPECT_TRUE(text.contains("0.9866")) << text.left(400).toStdString();
    // The grid follows the line spacing: no empty stripes between the
    // lines. The area filled, against the extent's 0.5 m cells with three
    // cells of fill (the summary: "grid C x R cells of S m ..., N cells filled").
    const std::string console = dlg.ConsoleText();
    EXPECT_NE(console.find(" m apart: cells of "), std::string::npos) << console;
    const size_t grid = console.find(" cells of ", console.find(">> harbour: "));
    const size_t filled = console.find(" cells filled", grid);
    ASSERT_NE(filled, std::string::npos) << console;
    const double cell = std::atof(console.c_str() + grid + 10);
    const double cells = std::atof(console.c_str() + console.rfind(", ", filled) + 2);
    const double area = cells * cell * cell;
    QTemporaryDir plain;
    SurveyOptions options;
    options.name = "plain";
    options.outDir = plain.path().toStdString();
    options.automaticCell = true;
    struct Silent : ExportObserver {
        void Problem(const std::string&, int64_t, const std::string&) override {}
        bool Progress(const std::string&, int64_t, int64_t, int, int) override { return true; }
    } observer;
    const SurveyResult before = RunSurvey(options, {log}, observer);
    ASSERT_TRUE(before.ok) << before.error;
    const double areaBefore = static_cast<double>(before.filledCells) * before.grid.cell * before.grid.cell;
    EXPECT_GT(area, 1.8 * areaBefore) << area << " m2 against " << areaBefore << " m2";

    // Remembered in a section of their own, and shown at the next open;
    // Escape there cancels the export.
    {
        QSettings store = UserSettings();
        EXPECT_EQ(store.value("DepthMap/Order").toString(), "special");
        EXPECT_EQ(store.value("DepthMap/TideFile").toString().toStdString(), tide);
        EXPECT_EQ(store.value("DepthMap/SoundSpeed").toString(), "1480");
    }
    DepthMapChoices shownSecond;
    QElapsedTimer secondOpen;
    secondOpen.start();
    ActWhenShown([&] { return OpenDialog(secondOpen); }, [&](QWidget* w) {
        auto* dialog = static_cast<DepthMapDialog*>(w);
        const CloseWhenLeft closer{dialog};
        shownSecond = dialog->Choices();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    const size_t consoleBefore = dlg.ConsoleText().size();
    dialogs.fileAnswers.push_back(log);
    ChooseExportDepthMap(dlg);
    EXPECT_EQ(dialogs.asked, 2);
    EXPECT_EQ(shownSecond, (DepthMapChoices{"special", tide, "1480"}));
    EXPECT_EQ(dlg.ConsoleText().substr(consoleBefore).find(">> Export depth map"), std::string::npos);
    window.reset();
}

}  // namespace
