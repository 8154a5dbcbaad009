// Event marks on the running window: F2 marks the newest live ping (a line on
// the echogram, a console line, a row in the events file beside the data
// log), the note window takes a text without stopping the intake, the
// context menu marks too, and a played log shows its own marks.

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "at_sea/EchogramMenu.h"
#include "at_sea/LiveInstrument.h"
#include "logging/EventMarks.h"
#include "support/MainWindowFixture.h"
#include "support/TestPaths.h"
#include "ui/ControlTable.h"

#include "../playback/PlaybackHarness.h"

namespace {

std::vector<EventMark> MarksInFile(const std::string& path)
{
    return ParseEventsCsv(ReadBytes(path));
}

QInputDialog* NoteWindow(CVessaDlg& dlg)
{
    QInputDialog* found = nullptr;
    WaitUntil([&] {
        for (QInputDialog* d : dlg.findChildren<QInputDialog*>("eventNote"))
            if (d->isVisible())
                found = d;
        return found != nullptr;
    }, std::chrono::seconds(5));
    return found;
}

TEST(EventMarkWindow, F2TheNoteTheMenuAndAPlayedLog)
{
    CVessaDlg& dlg = StartedMainWindow();
    ASSERT_TRUE(ShowFocused(dlg));
    TypeIntoList(dlg, Id::DisplayRange, "Auto Range");
    ConnectedInstrument();
    SendPings(RampPing(501) + RampPing(502), 2);
    ASSERT_TRUE(dlg.Log().IsOpen());
    const std::string eventsPath = EventsPathFor(dlg.Log().LogPath());
    const int first = dlg.Events().NextNumber();

    QTest::keyClick(&dlg, Qt::Key_F2);
    const std::string console = dlg.ConsoleText();
    EXPECT_NE(console.find(">> Event mark " + std::to_string(first) + ": ping 502, "), std::string::npos)
        << console.substr(console.size() - 300);
    std::vector<EventMark> marks = MarksInFile(eventsPath);
    ASSERT_FALSE(marks.empty()) << eventsPath;
    EXPECT_EQ(marks.back().number, first);
    EXPECT_EQ(marks.back().ping, 502);
    ASSERT_TRUE(marks.back().altitudeM.has_value());
    EXPECT_DOUBLE_EQ(*marks.back().altitudeM, 12.0);
    dlg.ComposedDisplay();
    ASSERT_FALSE(dlg.Echogram().EventMarkColumns().empty());
    EXPECT_EQ(dlg.Echogram().EventMarkColumns().back(), kDisplayWidth - 151);

    // The note window: pings keep coming while it is open.
    QInputDialog* note = NoteWindow(dlg);
    ASSERT_NE(note, nullptr);
    SendPings(RampPing(503), 1);
    QLineEdit* field = note->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, "buoy B3, port");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(WaitUntil([&] { return MarksInFile(eventsPath).back().text == "buoy B3, port"; }));
    EXPECT_NE(dlg.ConsoleText().find(">> Event mark " + std::to_string(first) + ": buoy B3, port\r\n"),
              std::string::npos);
    dlg.grab().save(QString::fromStdString(BuildDir() + "/event-mark.png"));

    // The context menu marks the newest ping as well.
    EXPECT_TRUE(PickFromEchogramMenu(dlg, Qt::Key_M));
    marks = MarksInFile(eventsPath);
    ASSERT_GE(marks.size(), 2u);
    EXPECT_EQ(marks.back().number, first + 1);
    EXPECT_EQ(marks.back().ping, 503);
    if (QInputDialog* second = NoteWindow(dlg))
        QTest::keyClick(second, Qt::Key_Escape);

    // A played log shows the marks of its events file at their pings.
    DisconnectInstrument();
    TempFolder folder;
    std::string log;
    for (int n = 1; n <= 8; ++n)
        log += RampPing(n);
    WriteBytes(folder.File("marked.log"), log);
    EventMark played;
    played.number = 7;
    played.ping = 4;
    played.localTime = "2026-12-13 19:27:24";  // as the program writes every mark
    WriteBytes(folder.File("marked.events.csv"), EventsCsv({played}));
    const int32_t before = dlg.Intake().LastPing();
    StartedDialogs().fileAnswers.push_back(folder.File("marked.log"));
    QTest::mouseClick(dlg.Button(Id::SelectInputFile), Qt::LeftButton);
    ASSERT_TRUE(InEndedState(dlg));
    dlg.ComposedDisplay();
    // Ping 4 of 8 lies four columns left of the newest.
    const int column = kDisplayWidth - 151 - (dlg.Intake().LastPing() - 1 - (before + 3));
    const std::vector<int>& columns = dlg.Echogram().EventMarkColumns();
    EXPECT_NE(std::find(columns.begin(), columns.end(), column), columns.end()) << column;
}

}  // namespace
