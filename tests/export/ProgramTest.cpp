// The program's export entries and playback keys, on the shown main window:
// the context menu driven with real key presses, the save and open dialogs
// answered by the scripted dialogs, the export's progress and its cancel,
// and Space / Right arrow during a playback at the fastest speed.

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "LogText.h"
#include "support/TestPaths.h"
#include "app/CVessaDlg.h"
#include "support/MainWindowFixture.h"
#include "ui/ControlTable.h"

using namespace logtext;

namespace {

CVessaDlg& ShownWindow()
{
    CVessaDlg& dlg = StartedMainWindow();
    dlg.show();
    dlg.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    return dlg;
}

// Opens the window's context menu (as the Menu key does), then, once it is
// up, walks down to the entry `text` (into its submenu and on to `subText`
// when given) with the arrow keys and presses Return. Returns the texts of
// the menu's entries.
QStringList ChooseFromContextMenu(CVessaDlg& dlg, const QString& text, const QString& subText = {})
{
    QStringList entries;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            ADD_FAILURE() << "no context menu";
            return;
        }
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                entries << a->text();
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            QTest::keyClick(menu, Qt::Key_Down);
            if (menu->activeAction() && menu->activeAction()->text() == text)
                break;
        }
        if (subText.isEmpty()) {
            QTest::keyClick(menu, Qt::Key_Return);
            return;
        }
        QTest::keyClick(menu, Qt::Key_Right);
        QTimer::singleShot(0, [subText] {
            auto* sub = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!sub) {
                ADD_FAILURE() << "no submenu";
                return;
            }
            for (int i = 0; i < sub->actions().size(); ++i) {
                if (sub->activeAction() && sub->activeAction()->text() == subText)
                    break;
                QTest::keyClick(sub, Qt::Key_Down);
            }
            QTest::keyClick(sub, Qt::Key_Return);
        });
    });
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(20, 20), dlg.mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(&dlg, &event);
    return entries;
}

TEST(ProgramExport, MenuEntriesAfterTheAboutEntryAndTheSavedImage)
{
    CVessaDlg& dlg = ShownWindow();
    ScriptedDialogs& dialogs = StartedDialogs();
    QTemporaryDir dir;
    dlg.Button(Id::Test)->click();  // something to see in the echogram

    dialogs.saveAnswers.push_back(dir.path().toStdString() + "/shot");
    const QStringList entries = ChooseFromContextMenu(dlg, "Save echogram image...");
    ASSERT_GE(entries.size(), 13);
    EXPECT_EQ(entries[0], "&About Pelagrix program...");
    EXPECT_EQ(entries[1], "Save echogram image...");
    EXPECT_EQ(entries[2], "Export data log...");
    EXPECT_EQ(entries[3], "Export depth map...");
    EXPECT_EQ(entries[4], "&NMEA output...");
    EXPECT_EQ(entries[5], "&Depth alarm...");
    EXPECT_EQ(entries[6], "Depth &figure");
    EXPECT_EQ(entries[7], "Ni&ght");
    EXPECT_EQ(entries[8], "Clock &time axis");
    EXPECT_EQ(entries[9], "Event &mark\tF2");
    EXPECT_EQ(entries[10], "&Back to live");
    EXPECT_EQ(entries[11], "Playback speed");
    EXPECT_EQ(entries[12], "Playback &position");

    // The dialog proposed a name in the data folder; ".png" was added.
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().kind, "save");
    EXPECT_EQ(dialogs.shown.back().text.rfind(dlg.Log().DataFolder() + "echogram_", 0), 0u);
    const QImage image(dir.path() + "/shot.png");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(kDisplayWidth, kDisplayHeight));
    EXPECT_EQ(image, dlg.ComposedDisplay().convertToFormat(image.format()));
    EXPECT_NE(dlg.ConsoleText().find(">> Echogram image saved: " + dir.path().toStdString() + "/shot.png"),
              std::string::npos);

    // Cancelled: nothing written, nothing said.
    const std::string console = dlg.ConsoleText();
    ChooseFromContextMenu(dlg, "Save echogram image...");
    EXPECT_EQ(dlg.ConsoleText(), console);

    // A folder that cannot be written: a message, no crash.
    dialogs.saveAnswers.push_back(std::string("/nonexistent-folder/x.png"));
    dialogs.Clear();
    ChooseFromContextMenu(dlg, "Save echogram image...");
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_NE(dialogs.Messages()[0].find("Save echogram image Error"), std::string::npos);
}

TEST(ProgramExport, ExportWithProgressAndCancel)
{
    CVessaDlg& dlg = ShownWindow();
    ScriptedDialogs& dialogs = StartedDialogs();
    QTemporaryDir dir;
    const std::string log = dir.path().toStdString() + "/survey.log";
    ASSERT_TRUE(WriteFile(log, ReadFile(SampleLogPath())));

    // Cancelled halfway: no output files beside the log.
    dialogs.cancelAtPercent = 30;
    dialogs.progress.clear();
    dialogs.fileAnswers.push_back(log);
    ChooseFromContextMenu(dlg, "Export data log...");
    EXPECT_FALSE(dialogs.progressOpen);
    EXPECT_NE(dlg.ConsoleText().find(">> Export cancelled"), std::string::npos);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"survey.log"});

    dialogs.cancelAtPercent = 1000;
    dialogs.progress.clear();
    dialogs.fileAnswers.push_back(log);
    ChooseFromContextMenu(dlg, "Export data log...");
    ASSERT_GE(dialogs.progress.size(), 2u);
    EXPECT_EQ(dialogs.progress.front(), 0);
    EXPECT_EQ(dialogs.progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(dialogs.progress.begin(), dialogs.progress.end()));
    EXPECT_FALSE(dialogs.progressOpen);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
              QStringList({"survey.echogram.png", "survey.log", "survey.pings.csv",
                           "survey.pings.geojson", "survey.track.geojson"}));
    EXPECT_NE(dlg.ConsoleText().find(">> Exported 246 pings:"), std::string::npos);
    // The sample ends on a complete ping: no warning.
    EXPECT_EQ(dlg.ConsoleText().find("incomplete"), std::string::npos);
}

// The simulator's harbour survey made into a depth map from the menu: the
// outputs beside the log, named after it, the summary in the console.
TEST(ProgramExport, DepthMapOfTheChosenLog)
{
    CVessaDlg& dlg = ShownWindow();
    ScriptedDialogs& dialogs = StartedDialogs();
    QTemporaryDir dir;
    const std::string log = dir.path().toStdString() + "/harbour.log";
    const char* build = std::getenv("PELAGRIX_BUILD_DIR");
    const std::string command =
        std::string(build ? build : ".") + "/pelagrix-sim --survey-log '" + log + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    dialogs.progress.clear();
    dialogs.fileAnswers.push_back(log);
    ChooseFromContextMenu(dlg, "Export depth map...");
    EXPECT_FALSE(dialogs.progressOpen);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
              QStringList({"harbour.depth.png", "harbour.depth.tif", "harbour.log",
                           "harbour.qc.json", "harbour.qc.txt", "harbour.soundings.csv"}));
    const std::string console = dlg.ConsoleText();
    EXPECT_NE(console.find(">> Export depth map: 1 data log, " + log), std::string::npos);
    EXPECT_NE(console.find("soundings"), std::string::npos);
    EXPECT_NE(console.find("cells of 0.5 m"), std::string::npos) << console;
    EXPECT_FALSE(QImage(dir.path() + "/harbour.depth.png").isNull());

    // A file that is no data log: a message, nothing written.
    const std::string junk = dir.path().toStdString() + "/junk.log";
    ASSERT_TRUE(WriteFile(junk, "not a log at all\n"));
    dialogs.Clear();
    dialogs.fileAnswers.push_back(junk);
    ChooseFromContextMenu(dlg, "Export depth map...");
    ASSERT_EQ(dialogs.Messages().size(), 1u);
    EXPECT_NE(dialogs.Messages()[0].find("Export depth map Error"), std::string::npos);
    EXPECT_FALSE(QFile::exists(dir.path() + "/junk.depth.tif"));
}

TEST(ProgramPlayback, FastestSpeedWithSpaceAndRightArrow)
{
    CVessaDlg& dlg = ShownWindow();
    ScriptedDialogs& dialogs = StartedDialogs();
    ChooseFromContextMenu(dlg, "Playback speed", "As fast as possible");
    ASSERT_EQ(dlg.Playback().Speed(), 0);

    // During the playback: Space on the focused STOP button pauses instead
    // of pressing STOP; Space again resumes; Right arrow steps; Space runs on.
    std::vector<std::string> seen;
    std::function<void()> drive;
    int stage = 0;
    drive = [&] {
        if (!dlg.Playback().Running()) {
            QTimer::singleShot(5, drive);
            return;
        }
        QPushButton* stop = dlg.Button(Id::Stop);
        stop->setFocus();
        switch (stage++) {
        case 0:
            QTest::keyClick(stop, Qt::Key_Space);
            seen.push_back(dlg.Playback().Paused() ? "paused" : "not paused");
            break;
        case 1:
            QTest::keyClick(stop, Qt::Key_Space);
            seen.push_back(!dlg.Playback().Paused() ? "resumed" : "still paused");
            break;
        case 2:
            QTest::keyClick(stop, Qt::Key_Right);
            seen.push_back(dlg.Playback().Stepping() ? "stepping" : "not stepping");
            break;
        case 3:
            QTest::keyClick(stop, Qt::Key_Space);
            seen.push_back(!dlg.Playback().Stepping() && !dlg.Playback().Paused() ? "running" : "held");
            return;
        }
        QTimer::singleShot(20, drive);
    };
    QTimer::singleShot(0, drive);
    dialogs.fileAnswers.push_back(SampleLogPath());
    const int before = dlg.Intake().LastPing();
    dlg.Button(Id::SelectInputFile)->click();

    EXPECT_EQ(seen, (std::vector<std::string>{"paused", "resumed", "stepping", "running"}));
    EXPECT_EQ(dlg.Intake().LastPing() - before, 246);  // played to the end, not stopped
    EXPECT_GT(dlg.Playback().LastRedrawMs(), 0);  // redrawn by time, not every fifth ping
    dlg.Playback().SetSpeed(1);
}

// "Real time" plays at the recording's own pace: six pings stamped 0.4 s
// apart take at least the 2 s between the first and the last, where the
// normal pace would take a quarter of that.
TEST(ProgramPlayback, RealTimeFollowsTheRecordingsStamps)
{
    CVessaDlg& dlg = ShownWindow();
    ScriptedDialogs& dialogs = StartedDialogs();
    ChooseFromContextMenu(dlg, "Playback speed", "Real time");
    ASSERT_EQ(dlg.Playback().Speed(), -1);

    QTemporaryDir dir;
    std::string log = Header();
    for (int i = 0; i < 6; ++i) {
        EchoPing p;
        p.number = i + 1;
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "20240102 03:04:%02d.%02d", 5 + (i * 40) / 100, (i * 40) % 100);
        p.localStamp = stamp;
        // Without the instrument's own clock line, the record's stamp is the
        // ping's time.
        std::string text = Ping(p);
        const std::string clockLine = "#TimeLocal  19990101 00:00:00.00\r\n";
        text.erase(text.find(clockLine), clockLine.size());
        log += text;
    }
    const std::string path = dir.path().toStdString() + "/paced.log";
    ASSERT_TRUE(WriteFile(path, log));
    dialogs.fileAnswers.push_back(path);
    const int before = dlg.Intake().LastPing();
    QElapsedTimer clock;
    clock.start();
    dlg.Button(Id::SelectInputFile)->click();
    // The file choice itself waits 1 s; the pings then take 2 s more.
    EXPECT_GE(clock.elapsed(), 2900);
    EXPECT_EQ(dlg.Intake().LastPing() - before, 6);
    dlg.Playback().SetSpeed(1);
}

}  // namespace
